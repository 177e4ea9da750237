/*
 * Picks the language the program speaks and fits its text to the locale's character set. The
 * environment's variables and the system's list become names in order of preference, which are
 * tried on the catalogue until one is taken. For a language other than English on POSIX, the
 * locale's character set is then found and each sentence it cannot write is switched to English.
 * That step goes through the chosen language's translations, so the choice must come first. The
 * set found stays in one string for the whole process, empty for UTF-8 and English.
 */
#include "language.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#endif

#include "catalogue.h"

namespace {

bool isCLocale(const std::string &name)
{
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// Whether a locale's name names a character set other than UTF-8 ("zh_CN.GB18030").
bool namesOtherCharset(const std::string &name)
{
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
        return false;
    }
    // In "de_DE.ISO-8859-15@euro" the dot is at 5 and the @ at 17, so 11 characters are taken.
    // Without an @ the count is huge and substr stops at the end of the name.
    std::string set = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    std::transform(set.begin(), set.end(), set.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return set != "utf-8" && set != "utf8";
}

// The character set a locale's name says ("zh_CN.GB18030": "GB18030"), or "".
std::string charsetOfName(const std::string &name)
{
    const size_t dot = name.find('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

#endif

std::string charset;  // the chosen language's character set where it is not UTF-8

std::string variable(const char *name)
{
    const char *const value = getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::vector<std::string> languageCandidates(const LanguageSources &sources)
{
    const std::string locale = !sources.lcAll.empty()        ? sources.lcAll
                               : !sources.lcMessages.empty() ? sources.lcMessages
                                                             : sources.lang;
    std::vector<std::string> names;
    // An empty locale must not end here, though isCLocale accepts it: with nothing set, LANGUAGE
    // and the system's list still count.
    if (!locale.empty() && isCLocale(locale)) {
        return {"C"};
    }
    // Empty items are skipped: "fr::zh_CN" gives "fr" and "zh_CN".
    for (size_t from = 0; from < sources.language.size();) {
        const size_t end = std::min(sources.language.find(':', from), sources.language.size());
        if (end > from) {
            names.push_back(sources.language.substr(from, end - from));
        }
        from = end + 1;
    }
    if (!locale.empty()) {
        names.push_back(locale);
    } else {
        names.insert(names.end(), sources.system.begin(), sources.system.end());
    }
    names.emplace_back("C");
    return names;
}

const char *chooseLanguageOf(const LanguageSources &sources)
{
    const std::vector<std::string> names = languageCandidates(sources);
    // The first the catalogue has is chosen; "C", the last, always is.
    const bool chosen =
        std::any_of(names.begin(), names.end(), [](const std::string &name) { return chooseLanguage(name); });
    return chosen ? chosenLanguage() : "en";
}

LanguageSources environmentLanguage(const std::vector<std::string> &system)
{
    // Filled by position, so the order must stay that of the struct's fields.
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"), system, true};
}

const char *chooseEnvironmentLanguage(const std::vector<std::string> &system)
{
    const LanguageSources sources = environmentLanguage(system);
    // Cleared before the early return, so that English leaves no set from an earlier call.
    charset.clear();
    if (strcmp(chooseLanguageOf(sources), "en") == 0) {
        return chosenLanguage();  // English: the locale's character set is not asked for
    }
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    // The character set of the locale where it is generated; where it is not, its name says it, or it is UTF-8.
    const std::string ctype = !sources.lcAll.empty() ? sources.lcAll : variable("LC_CTYPE");
    const std::string named = ctype.empty() ? sources.lang : ctype;
    if (setlocale(LC_CTYPE, "") != nullptr) {
        // Copied before the locale is set back, since a later setlocale may overwrite
        // nl_langinfo's string.
        charset = nl_langinfo(CODESET);
        setlocale(LC_CTYPE, "C");
    } else {
        charset = namesOtherCharset(named) ? charsetOfName(named) : "";
    }
    // The dot is put in front because namesOtherCharset looks only at what follows one.
    if (!namesOtherCharset("." + charset)) {
        charset.clear();  // UTF-8, however it is spelt
    }
    keepToCharset(charset.c_str());
#endif
    return chosenLanguage();
}

const char *chosenCharset()
{
    // The pointer holds only until the next choice of language changes the string.
    return charset.c_str();
}

size_t keepToCharset(const char *set)
{
    size_t kept = 0;
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    if (set[0] == '\0') {
        return 0;
    }
    iconv_t converter = iconv_open(set, "UTF-8");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own value for a set it cannot write
    const bool opened = converter != reinterpret_cast<iconv_t>(-1);
    for (size_t entry = 0; entry < sentenceCount(); ++entry) {
        bool writable = true;
        for (size_t form = 0; form < 2 && writable; ++form) {
            const char *const text = translationAt(entry, form);
            if (text == nullptr || !opened) {
                // A form that is absent counts as writable; without a converter, one that is
                // present does not.
                writable = text == nullptr;
                continue;
            }
            std::string in = text;
            // Four bytes for each byte read, and a few over: if room ran out, iconv would fail and
            // the sentence would wrongly count as unwritable.
            std::string out(4 * in.size() + 8, '\0');
            char *from = in.data();
            char *to = out.data();
            size_t left = in.size();
            size_t room = out.size();
            // Puts the converter back in its initial state, which a text that failed midway may
            // have left changed.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            writable = iconv(converter, &from, &left, &to, &room) != static_cast<size_t>(-1);
        }
        if (!writable) {
            sayInEnglish(entry);
            ++kept;
        }
    }
    if (opened) {
        iconv_close(converter);
    }
#else
    static_cast<void>(set);
#endif
    return kept;
}
