// The keyword tokens of GW-BASIC: one byte 0x81 to 0xF4, or two bytes after
// the prefixes 0xFD, 0xFE and 0xFF.
#pragma once

#include <cstdint>
#include <string_view>

// code: the byte, or prefix * 256 + byte for a two-byte token.
struct KeywordToken {
  uint16_t code;
  std::string_view text;
};

// The keyword text of code; empty when code is no token.
std::string_view keywordText(uint16_t code);
// The code of an upper-case keyword; 0 when word is none.
uint16_t keywordCode(std::string_view word);

// Tokens with their own part in the tokenized text.
inline constexpr uint16_t kTokenRem = 0x8F;
inline constexpr uint16_t kTokenData = 0x84;
inline constexpr uint16_t kTokenElse = 0xA1;
inline constexpr uint16_t kTokenWhile = 0xB1;
inline constexpr uint16_t kTokenQuote = 0xD9;  // ' (stored as ":" REM ')
inline constexpr uint16_t kTokenPlus = 0xE9;
inline constexpr uint16_t kTokenPrint = 0x91;
inline constexpr uint16_t kTokenGoto = 0x89;
inline constexpr uint16_t kTokenGosub = 0x8D;
inline constexpr uint16_t kTokenErl = 0xD4;
inline constexpr uint16_t kTokenFn = 0xD1;

// Whether numbers after the keyword are line numbers (GOTO 10, LIST 10-20).
bool takesLineNumbers(uint16_t code);
// The operator token of a character (+ - * / ^ \ < = >); 0 for none.
uint8_t operatorToken(char c);
