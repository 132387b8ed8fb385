#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// A number from 0 to 2^31 - 1, for ids that must differ but need not be secret. Any thread may call it.
int kt_rand();

/// Mixes `seed` into the generator, which is already seeded at first use: equal seeds do not repeat a sequence.
void kt_srand(uint32_t seed);

/// `length` characters drawn from `alphabet` by `kt_rand`.
std::string RandomText(std::string_view alphabet, size_t length);
