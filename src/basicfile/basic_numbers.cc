/*
 * Converts numbers to and from GW-BASIC's binary floating point and writes them as LIST shows
 * them. The mantissa is stored low byte first, with the sign in its top bit, and the last byte is
 * the exponent plus 128. Encoding and decoding must agree on that layout; listing decodes first,
 * then rounds to the decimal digits of the precision and picks plain or exponent form.
 */
#include "basicfile/basic_numbers.h"

#include <cmath>
#include <cstdio>

namespace {

// Both counts include the leading 1 bit, which is not stored: the sign takes its place.
constexpr int kSingleBits = 24;
constexpr int kDoubleBits = 56;

int mantissaBits(Precision precision) {
  return precision == Precision::Single ? kSingleBits : kDoubleBits;
}

int byteCount(Precision precision) {
  return precision == Precision::Single ? kSingleBytes : kDoubleBytes;
}

int significantDigits(Precision precision) {
  return precision == Precision::Single ? 7 : 16;
}

std::string largest(Precision precision, bool negative) {
  std::string bytes(static_cast<size_t>(byteCount(precision)), '\xff');
  // The byte before the exponent holds the sign in its top bit; 0x7f clears it for a positive
  // number.
  if (!negative) bytes[bytes.size() - 2] = '\x7f';
  return bytes;
}

// The digits of the shortest form of digits * 10^exponent10 (digits without
// trailing zeros), as LIST writes it.
std::string placeDigits(const std::string& digits, int exponent10, Precision precision) {
  const int width = significantDigits(precision);
  const int count = static_cast<int>(digits.size());
  const int integerDigits = exponent10 + 1;
  std::string text;
  // Exponent form is for numbers whose plain form needs more places than the precision has digits.
  // In single, 10^6 gives 1000000 but 10^7 gives 1E+07; 10^-7 gives .0000001 but 1.5 * 10^-7,
  // needing eight places, gives 1.5E-07.
  if (integerDigits > width || (integerDigits <= 0 && count - integerDigits > width)) {
    text = digits.substr(0, 1);
    if (count > 1) text += "." + digits.substr(1);
    text += precision == Precision::Single ? 'E' : 'D';
    text += exponent10 < 0 ? '-' : '+';
    const int magnitude = exponent10 < 0 ? -exponent10 : exponent10;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
  }
  if (integerDigits <= 0) {
    text = "." + std::string(static_cast<size_t>(-integerDigits), '0') + digits;
  } else if (count <= integerDigits) {
    text = digits + std::string(static_cast<size_t>(integerDigits - count), '0');
  } else {
    text = digits.substr(0, static_cast<size_t>(integerDigits)) + "." +
           digits.substr(static_cast<size_t>(integerDigits));
  }
  return text;
}

}  // namespace

// For 10 in single: frexp gives 0.625 and exponent 4, the mantissa is 0xA00000, and the bytes are
// 00 00 20 84.
std::string encodeBinaryFloat(long double value, Precision precision) {
  const int bits = mantissaBits(precision);
  const size_t count = static_cast<size_t>(byteCount(precision));
  std::string bytes(count, '\0');
  const bool negative = std::signbit(value);
  const long double magnitude = std::fabs(value);
  if (magnitude == 0 || std::isnan(magnitude)) return bytes;
  if (std::isinf(magnitude)) return largest(precision, negative);
  int exponent = 0;
  const long double fraction = std::frexp(magnitude, &exponent);  // [0.5, 1)
  // The double precision mantissa first; a single is its first 24 bits,
  // rounded up only when the byte after them is over half (0x80 rounds
  // down), as the interpreter rounds a number it reads.
  auto mantissa = static_cast<uint64_t>(std::rint(std::ldexp(fraction, kDoubleBits)));
  if (bits == kSingleBits) {
    const uint64_t guard = (mantissa >> (kDoubleBits - kSingleBits - 8)) & 0xff;
    mantissa >>= kDoubleBits - kSingleBits;
    if (guard > 0x80) ++mantissa;
  }
  // Rounding up can carry out of the top, as 0xFFFFFF + 1 does; the result is a power of two, so
  // halving it loses nothing.
  if (mantissa >> bits) {
    mantissa >>= 1;
    ++exponent;
  }
  const int biased = exponent + 128;
  // Too large a number becomes the largest of its sign, too small a one becomes zero.
  if (biased > 255) return largest(precision, negative);
  if (biased < 1) return bytes;
  mantissa &= ~(uint64_t{1} << (bits - 1));
  if (negative) mantissa |= uint64_t{1} << (bits - 1);
  for (size_t i = 0; i + 1 < count; ++i) bytes[i] = static_cast<char>((mantissa >> (8 * i)) & 0xff);
  bytes[count - 1] = static_cast<char>(biased);
  return bytes;
}

long double decodeBinaryFloat(const unsigned char* bytes, Precision precision) {
  const int bits = mantissaBits(precision);
  const size_t count = static_cast<size_t>(byteCount(precision));
  const int biased = bytes[count - 1];
  // A zero exponent byte means zero, whatever the mantissa bytes hold.
  if (biased == 0) return 0;
  uint64_t mantissa = 0;
  for (size_t i = 0; i + 1 < count; ++i) mantissa |= uint64_t{bytes[i]} << (8 * i);
  const bool negative = (mantissa >> (bits - 1)) & 1;
  // Puts back the leading 1 over the sign bit, so the sign has to be read before this.
  mantissa |= uint64_t{1} << (bits - 1);
  // The mantissa is taken as an integer here, hence the extra - bits: 0xA00000 * 2^(132 - 128 -
  // 24) is 10.
  const long double magnitude = std::ldexp(static_cast<long double>(mantissa), biased - 128 - bits);
  return negative ? -magnitude : magnitude;
}

std::string listBinaryFloat(const unsigned char* bytes, Precision precision) {
  const long double value = decodeBinaryFloat(bytes, precision);
  std::string text;
  if (value == 0) {
    text = "0";
  } else {
    char buffer[64];
    // One digit stands before the point, so the precision asked for is one less than the
    // significant digits.
    std::snprintf(buffer, sizeof buffer, "%.*Le", significantDigits(precision) - 1,
                  std::fabs(value));
    const std::string printed = buffer;  // d.dddddde+XX
    const size_t e = printed.find('e');
    std::string digits = printed.substr(0, 1) + printed.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent10 = std::stoi(printed.substr(e + 1));
    text = (value < 0 ? "-" : "") + placeDigits(digits, exponent10, precision);
  }
  // The suffix keeps the type readable: single 10 lists as 10! but .5 needs no mark, while a
  // double takes # unless its D exponent already tells.
  if (precision == Precision::Single) {
    if (text.find_first_of(".E") == std::string::npos) text += '!';
  } else if (text.find('D') == std::string::npos) {
    text += '#';
  }
  return text;
}
