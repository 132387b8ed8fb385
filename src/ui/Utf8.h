#pragma once

#include <string>
#include <string_view>

// Windows keep their texts in UTF-8; the drawing context measures and draws 16-bit characters. Any thread may call
// these.

/// Bytes that begin no character of up to three bytes are skipped, and a character that is cut short ends the text.
std::u16string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u16string_view text);

/// Both write as many whole characters as fit and a terminator. They return the target, or null for a null pointer.
char16_t* UTF8ToUnicode(const char* source, char16_t* target, int targetUnits);
char* UnicodeToUFT8(const char16_t* source, char* target, int targetBytes);

int UniStrLen(const char16_t* text);  ///< 0 for null.
int UTF8StrLen(const char* text);     ///< In characters; -1 for null.

// These edit by character and return 0 or -1. The target may be the source.

/// Removes the character before a cursor at `position`.
int UTF8DelChar(const char* source, char* target, int targetBytes, int position);
/// Inserts at a cursor at `position`.
int UTF8AddUnicode(const char* source, char* target, int targetBytes, int position, char16_t unit);
int UTF8AddChar(const char* source, char* target, int targetBytes, int position, char ascii);
