#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small conversions that several components share. Any thread may call them.

std::string base64_encode(const void* bytes, size_t length);
/// Decodes up to the first character outside the alphabet.
std::string base64_decode(std::string_view text);

/// Room for an MD5 digest as lower-case hexadecimal text.
inline constexpr int kMd5TextSize = 33;

std::string Md5Text(std::string_view bytes);
/// Leaves `out` alone when the text is null or empty. A buffer under `kMd5TextSize` is not terminated.
void MD5Encrypt(const char* text, char* out, int size);
inline constexpr auto& ControlUtility_MD5Encrypt = MD5Encrypt;
/// Takes a device path. Returns 0 or -1.
int ControlUtility_GetFileMD5(const char* path, char* out, int size);

/// Writes a gzip copy of a file; both are device paths. Returns 0 or -1.
int CompressedFile(std::string_view source, std::string_view destination);

/// Turns a local time into UTC by the offset that the machine's zone has at that moment, summer time or not.
int ConvertToUTC(int64_t* time);
/// The present time in UTC, for the time stamps of reports.
int GetTimeStamp(uint32_t* time);

/// Converts a number of any length. Throws `std::invalid_argument` for a character that is no hexadecimal digit.
std::string hexToDecimal(std::string_view hexadecimal);
int hexCharToValue(char digit);
std::string multiplyBigIntegerByHexValue(std::string_view decimal, int factor);
std::string addBigIntegers(std::string_view a, std::string_view b);
