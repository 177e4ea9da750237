/*
 * Looks up each sentence by its English text and hands back the chosen language's wording, or the
 * English itself wherever a step finds nothing. The lookups share two globals, the chosen language
 * and the marks for entries kept in English, and both change without a lock. Choosing a language
 * clears the marks, so sayInEnglish has to come after chooseLanguage. Placeholders are filled
 * separately by fill, on the text a lookup returned.
 */
#include "catalogue.h"

#include <algorithm>
#include <cstring>

#include "catalogue_tables.h"

namespace {

// The chosen language, or nullptr for English.
const CatalogueLanguage *chosen = nullptr;
// The entries said in English all the same (their translation cannot be
// written); empty where there are none.
std::vector<bool> inEnglish;

// The binary search holds only while the entries are sorted in strcmp's order. The index it finds
// serves the entries, the language's forms and inEnglish alike.
const char *translated(const char *key, const char *english, size_t form)
{
    if (chosen == nullptr) {
        return english;
    }
    const CatalogueEntry *const end = catalogueEntries + catalogueEntryCount;
    const CatalogueEntry *const entry =
        std::lower_bound(catalogueEntries, end, key,
                         [](const CatalogueEntry &one, const char *text) { return strcmp(one.key, text) < 0; });
    if (entry == end || strcmp(entry->key, key) != 0) {
        return english;
    }
    const auto index = static_cast<size_t>(entry - catalogueEntries);
    // The marks stay an empty vector until the first sayInEnglish, so the emptiness test has to
    // come before the indexing.
    if (!inEnglish.empty() && inEnglish[index]) {
        return english;
    }
    const char *const text = chosen->forms[index][form];
    return text != nullptr ? text : english;
}

// True picks form 1: a count of 0 does so under the English rule but not under the French one.
bool takes(PluralRule rule, long count)
{
    switch (rule) {
    case PluralRule::english:
        return count != 1;
    case PluralRule::french:
        return count > 1;
    case PluralRule::none:
        break;
    }
    return false;
}

}  // namespace

const char *tr(const char *english)
{
    return translated(english, english, 0);
}

const char *trIn(const char *context, const char *english)
{
    if (chosen == nullptr) {
        return english;
    }
    // The key dies on return, which is harmless: translated gives back a table's text or the
    // english pointer, never the key.
    const std::string key = std::string(context) + '\x04' + english;
    return translated(key.c_str(), english, 0);
}

const char *trCount(const char *one, const char *many, long count)
{
    const char *const english = count == 1 ? one : many;
    if (chosen == nullptr) {
        return english;
    }
    // The singular is the key for both forms. The fallback was picked by English's own rule, so
    // for 0 in French the form is 0 while the fallback is the plural.
    return translated(one, english, takes(chosen->plural, count) ? 1 : 0);
}

std::string fill(const std::string &text, const std::vector<Field> &fields)
{
    std::string filled;
    for (size_t at = 0; at < text.size();) {
        const size_t open = text.find('{', at);
        // With no opening brace, close becomes npos too, so one test covers both cases and the
        // rest is copied as it stands.
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            filled.append(text, at, std::string::npos);
            break;
        }
        filled.append(text, at, open - at);
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto field =
            std::find_if(fields.begin(), fields.end(), [&name](const Field &one) { return name == one.name; });
        // An unknown name keeps its braces. Values are appended and not scanned again, so braces
        // inside them stay literal.
        filled += field != fields.end() ? field->value : text.substr(open, close + 1 - open);
        at = close + 1;
    }
    return filled;
}

std::string listWords(const std::vector<std::string> &items)
{
    std::string list = items.empty() ? "" : items[0];
    // Folds from the left: 1, 3, 4 grows as "1", "1, 3", "1, 3 and 4" in English.
    for (size_t i = 1; i < items.size(); ++i) {
        list = fill(i + 1 == items.size() ? trIn("list", "{list} and {item}") : trIn("list", "{list}, {item}"),
                    {{"list", list}, {"item", items[i]}});
    }
    return list;
}

size_t sentenceCount()
{
    return catalogueEntryCount;
}

const char *translationAt(size_t entry, size_t form)
{
    return chosen != nullptr && entry < catalogueEntryCount && form < 2 ? chosen->forms[entry][form] : nullptr;
}

void sayInEnglish(size_t entry)
{
    inEnglish.resize(catalogueEntryCount);
    if (entry < catalogueEntryCount) {
        inEnglish[entry] = true;
    }
}

size_t languageCount()
{
    return catalogueLanguageCount;
}

const char *languageCode(size_t index)
{
    // The index is not checked: it must be below languageCount().
    return catalogueLanguages[index].code;
}

namespace {

const CatalogueLanguage *languageOf(const std::string &code)
{
    const auto *const end = catalogueLanguages + catalogueLanguageCount;
    const auto *const found =
        std::find_if(catalogueLanguages, end, [&code](const CatalogueLanguage &one) { return code == one.code; });
    return found != end ? found : nullptr;
}

}  // namespace

bool chooseLanguage(const std::string &name)
{
    // "ll_CC.charset@modifier" or "ll-Script-CC": the language, a script, a territory.
    const std::string bare = name.substr(0, name.find_first_of(".@"));
    std::vector<std::string> parts;
    // The <= gives even an empty name one empty part, so parts[0] exists.
    for (size_t from = 0; from <= bare.size();) {
        const size_t end = std::min(bare.find_first_of("_-", from), bare.size());
        parts.push_back(bare.substr(from, end - from));
        from = end + 1;
    }
    std::string language = parts[0];
    std::transform(language.begin(), language.end(), language.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    std::string territory;
    bool traditional = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string part = parts[i];
        // Four characters mean a script; the first part of another length is the territory, so
        // "zh-Hans-CN" gives CN.
        if (part.size() == 4) {
            traditional = part == "Hant" || part == "hant";
        } else if (territory.empty()) {
            std::transform(part.begin(), part.end(), part.begin(),
                           [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
            territory = part;
        }
    }
    if (language == "en" || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
        chosen = nullptr;
        inEnglish.clear();
        return true;
    }
    const CatalogueLanguage *found = territory.empty() ? nullptr : languageOf(language + "_" + territory);
    if (found == nullptr) {
        found = languageOf(language);
    }
    // Chinese in simplified characters, where neither the territory nor the script asks for the traditional ones.
    const bool simplified = !traditional && territory != "TW" && territory != "HK" && territory != "MO";
    // For example, "zh_SG" comes here when the catalogue has neither zh_SG nor zh.
    if (found == nullptr && language == "zh" && simplified) {
        found = languageOf("zh_CN");
    }
    if (found == nullptr) {
        // Returning before the assignments keeps the earlier language and its marks.
        return false;
    }
    chosen = found;
    inEnglish.clear();
    return true;
}

const char *chosenLanguage()
{
    return chosen != nullptr ? chosen->code : "en";
}
