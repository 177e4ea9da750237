// The program's sentences in the chosen language. The English sentence is
// its own key, as in gettext: the code says tr("Nothing to undo"), and a
// sentence with no translation is said in English. Each is one whole
// sentence whose changing parts are named placeholders ("{ring}"), filled by
// fill(); tools/po-catalogue finds the marked sentences for po/'s .pot, and
// the build makes the tables of every language from po/'s .po files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Marks a sentence for the catalogue where it is only named (in a table),
// to be said through tr() where it is used; with a context, for trIn().
#define N_(english) english
#define NC_(context, english) english

// The sentence in the chosen language.
const char *tr(const char *english);
// The same, for a sentence whose English says two things (a context tells
// them apart).
const char *trIn(const char *context, const char *english);
// The form for count, by the language's rule of plurals ("{count} ring",
// "{count} rings").
const char *trCount(const char *one, const char *many, long count);

// The text with each "{name}" placeholder replaced by its value.
struct Field {
    const char *name;
    std::string value;
};
std::string fill(const std::string &text, const std::vector<Field> &fields);

// Items as a list in the language's way: "1, 3 and 4", "1、3 和 4".
std::string listWords(const std::vector<std::string> &items);

// The chosen language's sentences one by one, for a check that each can be
// written (in a locale's character set): the translation of entry in its
// form 0 or 1, or nullptr; and the entry said in English until the next
// choice of a language.
size_t sentenceCount();
const char *translationAt(size_t entry, size_t form);
void sayInEnglish(size_t entry);

// The languages the catalogue has beyond English ("fr", "zh_CN").
size_t languageCount();
const char *languageCode(size_t index);

// Chooses the language of a locale's or a language's name ("fr",
// "fr_FR.UTF-8", "zh_CN.GB18030", "zh-Hans-CN", "en"): its language and
// territory where the catalogue has both, else its language alone. Returns
// false, keeping the choice, where the catalogue has neither; English is
// always there.
bool chooseLanguage(const std::string &name);
// The chosen language's code: "en", "fr", "zh_CN".
const char *chosenLanguage();
