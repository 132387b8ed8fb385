#pragma once

struct LANGUAGE_LIST_T {
    char szName[64];
    LANGUAGE_LIST_T* next;
};

/// The languages that the section offers (see docs/formats.md); a language's number is its place in this list, from 0.
/// The caller frees it with `DeleteChain`. Any thread may call it.
LANGUAGE_LIST_T* cfg_get_lang_list(int section);
