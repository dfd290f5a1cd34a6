#include "textio/scanners.h"

#include <gtest/gtest.h>

TEST(Scanners, BlanksAndWords) {
  EXPECT_EQ(lastNonBlank(""), 0);
  EXPECT_EQ(lastNonBlank("   "), 0);
  EXPECT_EQ(lastNonBlank("ab  "), 2);
  EXPECT_EQ(firstNonBlank("  x", 0), 3);
  EXPECT_EQ(firstNonBlank("  x", 4), 0);
  EXPECT_EQ(firstNonBlank("\tx", 1), 1);  // a tab is not a blank
  EXPECT_EQ(wordEnd("AB CD", 1), 2);
  EXPECT_EQ(wordEnd("AB CD", 4), 5);
  EXPECT_EQ(wordEnd("AB", 3), 2);
  EXPECT_EQ(wordEnd("AB CD", 3), 2);
  std::string word;
  int pos = -1;
  findFirstWord("   100 PRINT", word, pos);
  EXPECT_EQ(word, "100");
  EXPECT_EQ(pos, 4);
  findFirstWord("    ", word, pos);
  EXPECT_EQ(word, "");
  EXPECT_EQ(pos, 0);
}

TEST(Scanners, ClosingQuote) {
  const std::string text = "A = \"XXXX\" + B";  // quotes at 5 and 10
  for (int p = 6; p <= 9; ++p) EXPECT_EQ(closingQuote(text, p), 10) << p;
  for (int p : {1, 5, 10, 11}) EXPECT_EQ(closingQuote(text, p), 0) << p;
  const std::string single = "A = \"XXXX + B";
  for (int p = 1; p <= static_cast<int>(single.size()); ++p) EXPECT_EQ(closingQuote(single, p), 0);
  EXPECT_EQ(closingQuote("\"A\" \"B\"", 6), 7);  // the second string
}

TEST(Scanners, EndsWithContinuation) {
  struct Case {
    const char* id;
    const char* text;
    bool expected;
  } cases[] = {
      {"ends in _", "10 PRINT A _", true},
      {"_ then remark", "10 PRINT A _ ' more", true},
      {"_ only in remark", "10 PRINT A ' more _", false},
      {"apostrophe and _ in literal", "10 PRINT \"IT'S _\"", false},
      {"whole line remark", "' note _", false},
      {"indented whole line remark", "   ' note _", false},
      {"no _", "10 PRINT", false},
      {"remark after literal with apostrophe", "10 A$ = \"X'Y\" _ ' rem", true},
      {"literal closing at end", "10 A$ = \"'\"", false},
      {"trailing blanks", "10 X = 1 _   ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(endsWithContinuation(c.text, "_", "'"), c.expected);
  }
  EXPECT_FALSE(endsWithContinuation("10 A __", "__", "'"));  // one character only
  EXPECT_FALSE(endsWithContinuation("10 A _", "", "'"));
  EXPECT_TRUE(endsWithContinuation("10 A ' x _", "_", ""));  // no remark mark: all code
}

TEST(Scanners, Numbers) {
  EXPECT_TRUE(isNumber("123"));
  EXPECT_TRUE(isNumber("  007  "));
  for (const char* t : {"", "   ", "12A", "1.5", "12 34", "-1"}) EXPECT_FALSE(isNumber(t)) << t;
  EXPECT_TRUE(isWordOf("", "ABC"));
  EXPECT_TRUE(isWordOf(" CAB ", "ABC"));
  EXPECT_FALSE(isWordOf("CAB D", "ABCD"));

  struct Case {
    const char* word;
    bool expected;
    double number;
  } cases[] = {
      {"100", true, 100}, {"100:", true, 100}, {"12AB:", true, 12},  {"1.5:", true, 1.5},
      {"0", true, 0},     {"0:", false, 0},    {"START:", false, 0}, {"A100", false, 0},
      {"100X", false, 0}, {"1E300", false, 0}, {"0.1:", true, 0.1},  {"007", true, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    double n = -1;
    EXPECT_EQ(isLineNumberWord(c.word, ":", n), c.expected);
    if (c.expected) {
      EXPECT_EQ(n, c.number);
    }
  }
  double n = 0;
  EXPECT_FALSE(isLineNumberWord("100:", "", n));
  EXPECT_TRUE(isLineNumberWord("100", "", n));
}

TEST(Scanners, NumericValueAndText) {
  EXPECT_EQ(numericValue("12AB"), 12);
  EXPECT_EQ(numericValue("-2.5E2X"), -250);
  EXPECT_EQ(numericValue("1E"), 1);
  EXPECT_EQ(numericValue("ABC"), 0);
  EXPECT_EQ(numericValue("."), 0);
  EXPECT_GT(numericValue("1E999"), 1e300);  // clamped, never infinite
  EXPECT_EQ(roundToInteger(2.5), 2);
  EXPECT_EQ(roundToInteger(3.5), 4);
  EXPECT_EQ(roundToInteger(-0.5), 0);
  EXPECT_EQ(roundToInteger(1e300), INT64_MAX);
  EXPECT_EQ(numberText(100), "100");
  EXPECT_EQ(numberText(1.5), "1.5");
  EXPECT_EQ(numberText(0), "0");
  EXPECT_EQ(numberText(0.1), "0.1");
  EXPECT_EQ(numberText(99999999), "99999999");
}

TEST(Scanners, TrimFindAndCase) {
  std::string t = "  a b  ";
  trimBlanks(t);
  EXPECT_EQ(t, "a b");
  t = "   ";
  trimBlanks(t);
  EXPECT_EQ(t, "");
  t = " x  ";
  trimRight(t);
  EXPECT_EQ(t, " x");
  std::string word = "else";
  std::vector<std::string> list = {"", "IF", "ELSE", "END"};
  EXPECT_EQ(findInList(word, list, 3, 1), 2);
  EXPECT_EQ(word, "ELSE");
  EXPECT_EQ(findInList(word, list, 3, 4), 0);
  std::string bytes = "abz\xe4{";
  upperCaseInPlace(bytes);
  EXPECT_EQ(bytes, "ABZ\xe4{");
}

TEST(Scanners, CentreColumn) {
  EXPECT_EQ(centreColumn(std::string(34, 'x'), 72), 19);
  EXPECT_EQ(centreColumn(std::string(32, 'x'), 72), 20);
  EXPECT_EQ(centreColumn(std::string(22, 'x'), 72), 25);
  EXPECT_EQ(centreColumn(std::string(73, 'x'), 72), 1);
  EXPECT_EQ(centreColumn(std::string(72, 'x'), 72), 1);
}
