// The language the program speaks, as its users choose one: on POSIX by
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG in GNU gettext's order, on Windows
// by the user's UI languages, which the same variables override. English
// where the catalogue has none of them.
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
    bool utf8 = true;                 // whether the locale's character set is UTF-8
};

// The names to try in turn, the first the catalogue has winning: LANGUAGE's
// list where the locale is not C or POSIX (there LANGUAGE is left aside, as
// GNU does), then the locale (the first set of LC_ALL, LC_MESSAGES, LANG),
// then the system's list. In a locale whose character set is not UTF-8,
// the text would not reach the terminal as written: English ("C") then.
std::vector<std::string> languageCandidates(const LanguageSources &sources);

// Chooses the first candidate the catalogue has; returns the language's code.
const char *chooseLanguageOf(const LanguageSources &sources);

// The sources of this process: its environment, and the system's list.
LanguageSources environmentLanguage(const std::vector<std::string> &system);

// Chooses the language of this process, its locale's character set asked
// for only where the choice is not English; returns the language's code.
const char *chooseEnvironmentLanguage(const std::vector<std::string> &system = {});
