// The numbers of a tokenized line: each text as the interpreter stores it
// (bytes taken from pcbasic's SAVE) and as LIST shows it again.
#include "basicfile/basic_numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "basicfile/tokenized_program.h"

namespace {

// One row serves two tests. stored is a std::string because the tokens may hold zero bytes, where
// a C string would end.
struct NumberCase {
  const char* text;    // after "10 A="
  std::string stored;  // the tokens after A=
  const char* listed;  // as LIST shows it
};

// Takes ints, so values above 0x7F need no cast in the table, and a zero is appended like any
// other byte.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// listed differs from text wherever LIST normalizes the number: "5%" comes back as "5", "&17" as
// "&O17" and "40000%" as "40000!". Each row stands alone, so rows can be added in any order.
const NumberCase kNumbers[] = {
    {"0", bytes({0x11}), "0"},
    {"9", bytes({0x1A}), "9"},
    {"10", bytes({0x0F, 0x0A}), "10"},
    {"11", bytes({0x0F, 0x0B}), "11"},
    {"255", bytes({0x0F, 0xFF}), "255"},
    {"256", bytes({0x1C, 0x00, 0x01}), "256"},
    {"32767", bytes({0x1C, 0xFF, 0x7F}), "32767"},
    {"32768", bytes({0x1D, 0x00, 0x00, 0x00, 0x90}), "32768!"},
    {"-32768", bytes({0xEA, 0x1D, 0x00, 0x00, 0x00, 0x90}), "-32768!"},
    {"65535", bytes({0x1D, 0x00, 0xFF, 0x7F, 0x90}), "65535!"},
    {"1E+38", bytes({0x1D, 0x99, 0x76, 0x16, 0xFF}), "1E+38"},
    {"3.4E38", bytes({0x1D, 0xFF, 0xFF, 0x7F, 0xFF}), "1.701412E+38"},
    {"1E-39", bytes({0x1D, 0x00, 0x00, 0x00, 0x00}), "0!"},
    {"1D-38", bytes({0x1F, 0x22, 0xC7, 0x53, 0xED, 0xDC, 0xC7, 0x59, 0x02}), "1D-38"},
    {"1D+300", bytes({0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}),
     "1.701411834604692D+38"},
    {".1", bytes({0x1D, 0xCD, 0xCC, 0x4C, 0x7D}), ".1"},
    {".1#", bytes({0x1F, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C, 0x7D}), ".1#"},
    {".3333333", bytes({0x1D, 0xAA, 0xAA, 0x2A, 0x7F}), ".3333333"},
    {".3333333333333333#", bytes({0x1F, 0xA6, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x2A, 0x7F}),
     ".3333333333333333#"},
    {"3.141592653589793#", bytes({0x1F, 0xBE, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0x49, 0x82}),
     "3.141592653589793#"},
    {"1/3", bytes({0x12, 0xEC, 0x14}), "1/3"},
    {"3.14159", bytes({0x1D, 0xCF, 0x0F, 0x49, 0x82}), "3.14159"},  // 0x80 after: down
    {"1.5", bytes({0x1D, 0x00, 0x00, 0x40, 0x81}), "1.5"},
    {"1!", bytes({0x1D, 0x00, 0x00, 0x00, 0x81}), "1!"},
    {"1#", bytes({0x1F, 0, 0, 0, 0, 0, 0, 0, 0x81}), "1#"},
    {"5%", bytes({0x16}), "5"},
    {"40000%", bytes({0x1D, 0x00, 0x40, 0x1C, 0x90}), "40000!"},
    {"1234567", bytes({0x1D, 0x38, 0xB4, 0x16, 0x95}), "1234567!"},
    {"12345678", bytes({0x1F, 0, 0, 0, 0, 0x4E, 0x61, 0x3C, 0x98}), "12345678#"},
    {"1E7", bytes({0x1D, 0x80, 0x96, 0x18, 0x98}), "1E+07"},
    {"1E-7", bytes({0x1D, 0x95, 0xBF, 0x56, 0x69}), ".0000001"},
    {"1.5E-7", bytes({0x1D, 0xB0, 0x0F, 0x21, 0x6A}), "1.5E-07"},
    {"1D-17", bytes({0x1F, 0xB4, 0xA4, 0x36, 0x32, 0xAA, 0x77, 0x38, 0x48}), "1D-17"},
    {"2.5D10", bytes({0x1F, 0, 0, 0, 0x40, 0xB7, 0x43, 0x3A, 0xA3}), "25000000000#"},
    {"&H1F", bytes({0x0C, 0x1F, 0x00}), "&H1F"},
    {"&HFFFF", bytes({0x0C, 0xFF, 0xFF}), "&HFFFF"},
    {"&O17", bytes({0x0B, 0x0F, 0x00}), "&O17"},
    {"&17", bytes({0x0B, 0x0F, 0x00}), "&O17"},
    {"&O9", bytes({0x0B, 0x00, 0x00, 0x1A}), "&O09"},
};

// Checks both directions for each row. With "5%" the line "10 A=5%" must give the tokens of A=
// followed by stored, and must list as "10 A=5".
TEST(BasicNumbers, StoredAndListedAsTheInterpreterDoes) {
  for (const NumberCase& c : kNumbers) {
    ProgramLine line;
    std::string reason;
    // A refused line ends the test here, since its tokens would mean nothing to the checks below.
    ASSERT_TRUE(tokenizeLine(std::string("10 A=") + c.text, line, reason)) << c.text << reason;
    // The line number is not part of tokens, so the expected bytes begin at the variable's name.
    EXPECT_EQ(line.tokens, "A\xE7" + c.stored) << c.text;
    EXPECT_EQ(listProgramLine(line), std::string("10 A=") + c.listed) << c.text;
  }
}

// Compares bytes rather than texts, because the listing may differ from what was typed: "3.4E38"
// lists as "1.701412E+38", and that text must give the stored bytes again.
TEST(BasicNumbers, ListedFormReadsBackToTheSameBytes) {
  for (const NumberCase& c : kNumbers) {
    // Past the largest double, the listing rounds the largest up.
    if (std::string(c.text) == "1D+300") continue;
    // Two separate lines, so the first tokens are still there to compare after the listing is
    // tokenized.
    ProgramLine line, again;
    std::string reason;
    ASSERT_TRUE(tokenizeLine(std::string("10 A=") + c.text, line, reason));
    ASSERT_TRUE(tokenizeLine(listProgramLine(line), again, reason));
    EXPECT_EQ(again.tokens, line.tokens) << c.text;
  }
}

// &H10000 is 65536, one past the &HFFFF that the table accepts. Only a part of the reason is
// compared, so the words around it may change.
TEST(BasicNumbers, HexPastSixteenBitsIsRefused) {
  ProgramLine line;
  std::string reason;
  EXPECT_FALSE(tokenizeLine("10 A=&H10000", line, reason));
  EXPECT_NE(reason.find("Overflow"), std::string::npos) << reason;
}

TEST(BasicNumbers, BinaryFloatEdges) {
  // Zero is all zero bytes, four of them in single precision. The expected string is built by
  // count, as a literal of zeros would read as empty.
  const std::string zero = encodeBinaryFloat(0, Precision::Single);
  EXPECT_EQ(zero, std::string(4, '\0'));
  // 0.5 is exact in binary, so the decoded value can be compared for equality, without a
  // tolerance.
  const std::string half = encodeBinaryFloat(0.5L, Precision::Double);
  EXPECT_EQ(half, std::string(7, '\0') + "\x80");
  // The decoder gets a bare pointer with no length, so the precision must be the one used for
  // encoding: Double needs all eight bytes.
  EXPECT_EQ(
      decodeBinaryFloat(reinterpret_cast<const unsigned char*>(half.data()), Precision::Double),
      0.5L);
  // Here the sign is inside the encoded number. In a program line the minus is a token of its own,
  // as the row for -32768 shows.
  const std::string negative = encodeBinaryFloat(-1.5L, Precision::Single);
  EXPECT_EQ(
      listBinaryFloat(reinterpret_cast<const unsigned char*>(negative.data()), Precision::Single),
      "-1.5");
}

}  // namespace
