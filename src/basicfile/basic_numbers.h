// The numbers of a tokenized GW-BASIC program: single (4 bytes) and double
// (8 bytes) precision in the Microsoft Binary Format, read from their
// decimal text and printed as LIST prints them.
//
// Layout, least significant byte first: the mantissa (3 or 7 bytes, the top
// bit of its last byte the sign, the leading 1 implied), then the exponent
// byte biased by 128 (0 for zero): value = 0.1mmm... (binary) * 2^(e-128).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class Precision { Single, Double };

inline constexpr int kSingleBytes = 4;
inline constexpr int kDoubleBytes = 8;

// The bytes of value in precision, rounded to the nearest; a value past the
// largest is the largest, one below the smallest is zero.
std::string encodeBinaryFloat(long double value, Precision precision);
// The value of count bytes (kSingleBytes or kDoubleBytes) at bytes.
long double decodeBinaryFloat(const unsigned char* bytes, Precision precision);
// The number as LIST prints it: 7 (single) or 16 (double) significant
// digits, fixed notation while it fits in them, else "1.5E-07" / "1D+17";
// a single that looks like a whole number ends in "!", a double not in
// exponent form in "#".
std::string listBinaryFloat(const unsigned char* bytes, Precision precision);
