// The catalogue's tables, made by tools/po-catalogue from po/ at build time:
// the English sentences sorted by their bytes (a context first, then a 0x04
// byte, as gettext keys them), and for each language the translation of
// each, in the same order, nullptr where there is none.
#pragma once

#include <cstddef>

enum class PluralRule {
    english,  // one for 1, the other form for the rest
    french,   // one for 0 and 1, the other form from 2 on
    none,     // one form for every count
};

struct CatalogueEntry {
    const char *key;
    const char *plural;  // the English plural, or nullptr
};

struct CatalogueLanguage {
    const char *code;
    PluralRule plural;
    const char *const (*forms)[2];
};

extern const CatalogueEntry catalogueEntries[];
extern const size_t catalogueEntryCount;
extern const CatalogueLanguage catalogueLanguages[];
extern const size_t catalogueLanguageCount;
