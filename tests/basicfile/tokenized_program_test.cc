// Lines as the interpreter tokenizes and lists them (the bytes from
// pcbasic's SAVE), the file around them, and the protection cipher.
#include "basicfile/tokenized_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// tokens is a std::string so that a row can hold zero bytes; text and listed contain none.
struct LineCase {
  const char* text;    // as typed
  std::string tokens;  // as stored
  const char* listed;  // as LIST shows it
};

// A row whose tokens contain \x00 needs the s suffix, or the string would end at the first zero.
// Literals are split where the next letter is a hex digit, as in "\x91" "A", since the escape
// would swallow it. Where listed differs from text the tokenizer has normalized it: ? becomes
// PRINT, names become upper case and "10 20" after GOTO becomes 1020.
const LineCase kLines[] = {
    {"10 PRINT A", "\x91 A", "10 PRINT A"},
    {"10 ?a:print a$;totala",
     "\x91"
     "A:\x91 A$;TOTALA"s,
     "10 PRINT A:PRINT A$;TOTALA"},
    // Two-byte tokens.
    {"10 PRINT CVI(A$);MKD$(1);FILES;LEFT$(A$,1)",
     "\x91 \xFD\x81(A$);\xFD\x86(\x12);\xFE\x81;\xFF\x81(A$,\x12)",
     "10 PRINT CVI(A$);MKD$(1);FILES;LEFT$(A$,1)"},
    // Keyword-like text in quotes, after ' and REM, in DATA.
    {"10 IF A THEN PRINT \"GOTO 10 REM\":' GOTO 20",
     "\x8B A \xCD \x91 \"GOTO 10 REM\"::\x8F\xD9 GOTO 20",
     "10 IF A THEN PRINT \"GOTO 10 REM\":' GOTO 20"},
    {"10 REM GOTO 10: PRINT \"A", "\x8F GOTO 10: PRINT \"A", "10 REM GOTO 10: PRINT \"A"},
    {"10 DATA GOTO 10,\"A:B\",PRINT:PRINT 5", "\x84 GOTO 10,\"A:B\",PRINT:\x91 \x16",
     "10 DATA GOTO 10,\"A:B\",PRINT:PRINT 5"},
    {"10 PRINT 1'comment",
     "\x91 \x12:\x8F\xD9"
     "comment",
     "10 PRINT 1'comment"},
    // Line numbers after GOTO, THEN, ELSE, ON ... GOSUB, LIST, ERL.
    {"10 IF A THEN 10 ELSE 20", "\x8B A \xCD \x0E\x0A\x00 :\xA1 \x0E\x14\x00"s,
     "10 IF A THEN 10 ELSE 20"},
    {"10 ON X GOSUB 10, 20 ,30", "\x95 X \x8D \x0E\x0A\x00, \x0E\x14\x00 ,\x0E\x1E\x00"s,
     "10 ON X GOSUB 10, 20 ,30"},
    {"10 IF ERL=100 THEN LIST 10-20",
     "\x8B \xD4\xE7\x0E\x64\x00 \xCD \x93 \x0E\x0A\x00\xEA\x0E\x14\x00"s,
     "10 IF ERL=100 THEN LIST 10-20"},
    {"10 GOTO 10 20", "\x89 \x0E\xFC\x03"s, "10 GOTO 1020"},
    {"10 GOTO A+10", "\x89 A\xE9\x0F\x0A", "10 GOTO A+10"},
    {"10 WHILE A:WEND", "\xB1\xE9 A:\xB2", "10 WHILE A:WEND"},
    // Digits just after a name belong to it.
    {"10 PRINT X \"B\"2", "\x91 X \"B\"2", "10 PRINT X \"B\"2"},
    {"10 A=FNA(1)",
     "A\xE7\xD1"
     "A(\x12)",
     "10 A=FNA(1)"},
    // A line of only a number, and a number alone.
    {"10", "", "10 "},
    {"10 42", "\x0F\x2A", "10 42"},
};

TEST(TokenizedProgram, LinesAsTheInterpreterStoresAndListsThem) {
  for (const LineCase& c : kLines) {
    ProgramLine line;
    std::string reason;
    ASSERT_TRUE(tokenizeLine(c.text, line, reason)) << c.text << ": " << reason;
    // tokens holds neither the line number nor an end mark, so the line "10" has empty tokens and
    // yet lists as "10 " with its blank.
    EXPECT_EQ(line.tokens, c.tokens) << c.text;
    EXPECT_EQ(listProgramLine(line), c.listed) << c.text;
  }
}

TEST(TokenizedProgram, LinesItCannotTake) {
  // Each text breaks one rule: no line number, a number one past 65529, a hex constant past 16
  // bits, and 6 + 250 = 256 characters, one past the limit.
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"PRINT A", "Direct statement"},
      {"65530 PRINT", "65529"},
      {"10 A=&H10000", "Overflow"},
      {"10 REM" + std::string(250, 'X'), "255"},
  };
  for (const auto& c : cases) {
    ProgramLine line;
    // Declared anew for each case, so a reason left by an earlier one cannot satisfy the search
    // below.
    std::string reason;
    EXPECT_FALSE(tokenizeLine(c.text, line, reason)) << c.text;
    EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
  }
}

// The file SAVE writes for "10 PRINT A" and "20 END" (pcbasic's bytes).
const std::string kSaved("\xFF\x76\x12\x0A\x00\x91\x20\x41\x00\x7C\x12\x14\x00\x81\x00\x00\x00\x1A",
                         18);

TEST(TokenizedProgram, TheLimitIsTheListingLineNotItsTokens) {
  ProgramLine line;
  std::string reason;
  // 255 characters are taken (pcbasic's limit), however long the tokens.
  EXPECT_TRUE(tokenizeLine("10 REM" + std::string(249, 'X'), line, reason)) << reason;
  // Forty statements take 8 + 39 * 6 = 242 characters. Each A=1.5 is stored in 7 bytes, so with
  // the 39 colons the tokens come to 40 * 7 + 39 = 319 bytes.
  std::string numbers = "10 A=1.5";
  for (int i = 0; i < 39; ++i) numbers += ":A=1.5";
  // Guards the test's own input: if the text itself passed 255 characters, a refusal below would
  // say nothing about the tokens.
  ASSERT_LE(numbers.size(), 255u);
  EXPECT_TRUE(tokenizeLine(numbers, line, reason)) << reason;
  EXPECT_GT(line.tokens.size(), 255u);
}

TEST(TokenizedProgram, SavedFileAndItsListing) {
  std::vector<ProgramLine> lines;
  std::string reason;
  // The lines come in the wrong order and text follows the Ctrl-Z; the saved file must still have
  // 10 before 20 and nothing of the rest.
  ASSERT_TRUE(tokenizeListing("20 END\r\n10 PRINT A\r\n\x1Agarbage", lines, reason)) << reason;
  EXPECT_EQ(savedProgram(lines, false), kSaved);
  std::vector<std::string> listing;
  ASSERT_TRUE(tokenizedList(kSaved, listing, reason)) << reason;
  EXPECT_EQ(listing, (std::vector<std::string>{"10 PRINT A", "20 END"}));
}

TEST(TokenizedProgram, ProtectedFileIsTheCipherOfTheSavedOne) {
  std::vector<ProgramLine> lines;
  std::string reason;
  ASSERT_TRUE(tokenizeListing("10 PRINT A\n20 END\n", lines, reason));
  const std::string protectedFile = savedProgram(lines, true);
  // The cipher changes bytes but adds none. Stopping here on a wrong size also keeps the first and
  // last byte below from being read out of an empty string.
  ASSERT_EQ(protectedFile.size(), kSaved.size());
  EXPECT_EQ(protectedFile[0], '\xFE');
  EXPECT_EQ(protectedFile.back(), '\x1A');  // the Ctrl-Z stays plain
  // Only the closing Ctrl-Z is cut off, because it was never enciphered. The form byte stays in
  // front, as unprotectBytes works in place on the file from its first byte.
  std::string plain = protectedFile.substr(0, protectedFile.size() - 1);
  unprotectBytes(plain);
  // The form byte differs between the two files, so it is left out, as is the Ctrl-Z: 18 - 2 = 16
  // bytes are compared.
  EXPECT_EQ(plain.substr(1), kSaved.substr(1, kSaved.size() - 2));
  std::vector<std::string> listing;
  // The protected file goes in as it is, so tokenizedList has to undo the cipher itself.
  ASSERT_TRUE(tokenizedList(protectedFile, listing, reason)) << reason;
  EXPECT_EQ(listing, (std::vector<std::string>{"10 PRINT A", "20 END"}));
}

TEST(TokenizedProgram, FilesThatAreNoProgramGiveTheirReason) {
  // An empty reason marks a file that must be read. The last row is such a case: a file that stops
  // right after its first line's opening byte counts as a program without lines.
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"\xFF\x76\x12\x0C\x00\x91\x20\x41"s,
       "not a tokenized BASIC program: line 12 runs past the end"},
      // A number token whose bytes run past the end hides the 0.
      {"\xFF\x76\x12\x0C\x00\x1F\x00\x00"s,
       "not a tokenized BASIC program: line 12 runs past the end"},
      {"\xFF\x76\x12\x0A\x00\x91\x00\x76\x12\x14"s,
       "not a tokenized BASIC program: the line after 10 runs past the end"},
      {"\xFF\x76"s, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> listing;
    std::string reason;
    const bool read = tokenizedList(c.bytes, listing, reason);
    // The expected result follows from the reason, so a row cannot contradict itself.
    EXPECT_EQ(read, std::string(c.reason).empty()) << c.reason;
    if (!read) {
      EXPECT_EQ(reason, c.reason);
    }
  }
}

TEST(TokenizedProgram, FormByFirstByte) {
  // One byte is enough to tell the form, with no check of what follows. An empty file has no first
  // byte and counts as ASCII.
  EXPECT_EQ(basicFileForm("\xFF"), BasicFileForm::Tokenized);
  EXPECT_EQ(basicFileForm("\xFE"), BasicFileForm::Protected);
  EXPECT_EQ(basicFileForm("10 PRINT"), BasicFileForm::Ascii);
  EXPECT_EQ(basicFileForm(""), BasicFileForm::Ascii);
}

}  // namespace
