#include "language.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#ifndef _WIN32
#include <clocale>
#include <langinfo.h>
#endif

#include "catalogue.h"

namespace {

bool isCLocale(const std::string &name)
{
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Whether a locale's name names a character set other than UTF-8 ("zh_CN.GB18030").
bool namesOtherCharset(const std::string &name)
{
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string set = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    std::transform(set.begin(), set.end(), set.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return set != "utf-8" && set != "utf8";
}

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
    if (!sources.utf8 || namesOtherCharset(locale)) {
        return {"C"};
    }
    if (!locale.empty() && isCLocale(locale)) {
        return {"C"};
    }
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
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"), system, true};
}

const char *chooseEnvironmentLanguage(const std::vector<std::string> &system)
{
    LanguageSources sources = environmentLanguage(system);
    if (strcmp(chooseLanguageOf(sources), "en") == 0) {
        return chosenLanguage();  // English: the locale's character set is not asked for
    }
#ifndef _WIN32
    // The character set of the locale where it is generated; where it is not, its name says it, or it is UTF-8.
    const std::string ctype = !sources.lcAll.empty() ? sources.lcAll : variable("LC_CTYPE");
    if (setlocale(LC_CTYPE, "") != nullptr) {
        sources.utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        setlocale(LC_CTYPE, "C");
    } else {
        sources.utf8 = !namesOtherCharset(ctype.empty() ? sources.lang : ctype);
    }
#endif
    return chooseLanguageOf(sources);
}
