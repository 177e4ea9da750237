// The language the program speaks, as its users choose one: on POSIX by
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG in GNU gettext's order, on Windows
// by the user's UI languages, which the same variables override. English
// where the catalogue has none of them. In a locale whose character set is
// not UTF-8 (zh_CN.GB18030, fr_FR.ISO-8859-1) the text goes out in that set,
// a sentence it cannot write in English.
#pragma once

#include <string>
#include <vector>

// What decides it, as the environment and the system give it.
struct LanguageSources {
    std::string language;             // LANGUAGE: "fr:zh_CN", a list in order of preference
    std::string lcAll;                // LC_ALL
    std::string lcMessages;           // LC_MESSAGES
    std::string lang;                 // LANG
    std::vector<std::string> system;  // the system's own list (Windows' UI languages), "zh-CN"
    bool utf8 = true;                 // whether the locale's character set is UTF-8 (the choice is the same)
};

// The names to try in turn, the first the catalogue has winning: LANGUAGE's
// list where the locale is not C or POSIX (there LANGUAGE is left aside, as
// GNU does), then the locale (the first set of LC_ALL, LC_MESSAGES, LANG),
// then the system's list.
std::vector<std::string> languageCandidates(const LanguageSources &sources);

// Chooses the first candidate the catalogue has; returns the language's code.
const char *chooseLanguageOf(const LanguageSources &sources);

// The sources of this process: its environment, and the system's list.
LanguageSources environmentLanguage(const std::vector<std::string> &system);

// Chooses the language of this process, its locale's character set asked
// for only where the choice is not English; returns the language's code.
// Where that set is not UTF-8, the sentences it cannot write are said in
// English (glibc's iconv, on POSIX).
const char *chooseEnvironmentLanguage(const std::vector<std::string> &system = {});

// The character set the chosen language's text goes out in where it is not
// UTF-8 ("GB18030", "ISO-8859-1"); empty for UTF-8, and in English.
const char *chosenCharset();

// Says in English each sentence of the chosen language that charset cannot
// write (all of them where the system has no converter to it); returns
// how many. Nothing on Windows and in the page, which write UTF-8.
size_t keepToCharset(const char *charset);
