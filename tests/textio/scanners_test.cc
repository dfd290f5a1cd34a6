/*
 * Checks the text scanners that the readers and writers of program lines rest on: blanks and
 * words, quotes, continuation marks, numbers, lists and command-line words. Positions are counted
 * from 1, so 0 is free to mean that nothing was found. The continuation scanner is also compared
 * with a slow version built here from closingQuote, firstNonBlank and lastNonBlank, so a change in
 * one of those can show up in that test as well.
 */
#include "textio/scanners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Scanners, BlanksAndWords) {
  EXPECT_EQ(lastNonBlank(""), 0);
  EXPECT_EQ(lastNonBlank("   "), 0);
  EXPECT_EQ(lastNonBlank("ab  "), 2);
  EXPECT_EQ(firstNonBlank("  x", 0), 3);
  EXPECT_EQ(firstNonBlank("  x", 4), 0);
  EXPECT_EQ(firstNonBlank("\tx", 1), 1);  // a tab is not a blank
  EXPECT_EQ(wordEnd("AB CD", 1), 2);
  EXPECT_EQ(wordEnd("AB CD", 4), 5);
  // A start past the end gives the last character. A start on a blank, as in the next line, gives
  // the position just before it: 3 gives 2.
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
  // A position counts as inside a string only strictly between its quotes, so 5 and 10 themselves
  // give 0. An unclosed string gives 0 everywhere.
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

  // A plain word must be all digits, while with the colon the number may have a fraction or be
  // followed by letters: "12AB:" gives 12 but "100X" is refused. Zero counts only without the
  // colon.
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
  // The second argument names the closing characters allowed; when it is empty, "100:" is no
  // longer a number.
  EXPECT_FALSE(isLineNumberWord("100:", "", n));
  EXPECT_TRUE(isLineNumberWord("100", "", n));
}

TEST(Scanners, NumericValueAndText) {
  // The longest start that reads as a number is used and the rest ignored: "1E" has no exponent
  // digits, so it gives 1. No number at all gives 0.
  EXPECT_EQ(numericValue("12AB"), 12);
  EXPECT_EQ(numericValue("-2.5E2X"), -250);
  EXPECT_EQ(numericValue("1E"), 1);
  EXPECT_EQ(numericValue("ABC"), 0);
  EXPECT_EQ(numericValue("."), 0);
  EXPECT_GT(numericValue("1E999"), 1e300);  // clamped, never infinite
  // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and values too large are held at
  // INT64_MAX.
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
  // Slot 0 is a filler, as list positions count from 1. The last two arguments of findInList are
  // the number of entries and the place to start, so a start of 4 in a list of 3 finds nothing.
  // The word itself is changed to capitals.
  std::vector<std::string> list = {"", "IF", "ELSE", "END"};
  EXPECT_EQ(findInList(word, list, 3, 1), 2);
  EXPECT_EQ(word, "ELSE");
  EXPECT_EQ(findInList(word, list, 3, 4), 0);
  std::string bytes = "abz\xe4{";
  upperCaseInPlace(bytes);
  EXPECT_EQ(bytes, "ABZ\xe4{");
}

// The column is half the space left over, (72 - 34) / 2 = 19, and at least 1 when the text fills
// the width or is wider.
TEST(Scanners, CentreColumn) {
  EXPECT_EQ(centreColumn(std::string(34, 'x'), 72), 19);
  EXPECT_EQ(centreColumn(std::string(32, 'x'), 72), 20);
  EXPECT_EQ(centreColumn(std::string(22, 'x'), 72), 25);
  EXPECT_EQ(centreColumn(std::string(73, 'x'), 72), 1);
  EXPECT_EQ(centreColumn(std::string(72, 'x'), 72), 1);
}

namespace {

// The continuation test written straight from its rules with closingQuote,
// one search from the start for every remark mark: slow, but plain.
bool continuationByTheRules(const std::string& text, const std::string& cont,
                            const std::string& rem) {
  if (cont.size() != 1 || text.find(cont) == std::string::npos) return false;
  std::string code = text;
  size_t s = 0;
  for (;;) {
    size_t at = text.find(rem, s);
    if (at == std::string::npos) break;
    // A remark mark as the first thing on the line makes the whole line a remark, so nothing in it
    // can continue.
    if (static_cast<int>(at + 1) == firstNonBlank(text, 1)) return false;
    int close = closingQuote(text, static_cast<int>(at + 1));
    // A mark outside any string starts the remark, and only the text before it is code.
    if (close == 0) {
      code = text.substr(0, at);
      break;
    }
    if (static_cast<size_t>(close) >= text.size()) break;
    // The closing quote's position counted from 1 is the index just after it counted from 0, so
    // the search goes on behind the string without adding 1.
    s = static_cast<size_t>(close);
  }
  int last = lastNonBlank(code);
  return last > 0 && code[static_cast<size_t>(last - 1)] == cont[0];
}

}  // namespace

TEST(Scanners, ContinuationAgreesWithItsRulesOnRandomLines) {
  const char alphabet[] = " \"'_aR";
  // The fixed seed gives the same 20000 lines on every run, so a failure can be repeated. Lengths
  // run from 0 to 13, and the small alphabet makes quotes and marks meet often.
  unsigned seed = 12345;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    seed = seed * 1103515245 + 12345;
    const int length = static_cast<int>(seed >> 16) % 14;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245 + 12345;
      text += alphabet[(seed >> 16) % 6];
    }
    // A quote as the remark mark, and a mark of two characters, are tried as well, since both can
    // upset a scanner that goes through the line once.
    for (const char* rem : {"'", "R", "\"", "'R"}) {
      SCOPED_TRACE("[" + text + "] rem " + rem);
      EXPECT_EQ(endsWithContinuation(text, "_", rem), continuationByTheRules(text, "_", rem));
    }
  }
}

TEST(Scanners, ContinuationOnAMegabyteOfQuotedMarksIsLinear) {
  // Used to search from the start of the line for every mark in a string.
  std::string text = "10 X";
  // Each round adds four characters, about 1.2 million in all. Every apostrophe lies inside a
  // string, so none starts a remark and the last _ counts.
  for (int i = 0; i < 300000; ++i) text += " \"'\"";
  text += " _";
  EXPECT_TRUE(endsWithContinuation(text, "_", "'"));
}

TEST(CommandLine, SplitWords) {
  std::vector<std::string> words;
  int count = 0;
  // Only blanks part the words, so the tab stays inside the first. Words are stored from slot 1,
  // and those beyond the limit of 20 are left out.
  splitWords("  A\tB  C ", words, count, 20);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(words[1], "A\tB");
  EXPECT_EQ(words[2], "C");
  EXPECT_EQ(words[3], "");
  std::string many;
  for (int i = 1; i <= 25; ++i) many += "W" + std::to_string(i) + " ";
  splitWords(many, words, count, 20);
  EXPECT_EQ(count, 20);
  EXPECT_EQ(words[20], "W20");
  // wordAt may be asked for any place past the end and gives an empty word, so callers need not
  // check the count first.
  EXPECT_EQ(wordAt(words, 21), "");
  EXPECT_EQ(wordAt(words, 500), "");
  splitWords("", words, count, 10);
  EXPECT_EQ(count, 0);
}
