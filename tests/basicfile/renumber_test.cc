// RENUM on tokenized lines and on a listing (pcbasic's results).
#include "basicfile/renumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kProgram =
    "10 ON ERROR GOTO 0\r\n"
    "20 GOTO 30\r\n"
    "30 GOSUB 90:IF ERL=20 THEN RESUME 0\r\n"
    "40 RESTORE 95:LIST 10-30\r\n"
    "50 RUN 20\r\n";

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value; after a
// refused text the test still goes on with r.
RenumberRange range(const std::string& text) {
  RenumberRange r;
  std::string reason;
  EXPECT_TRUE(parseRenumberRange(text, r, reason)) << reason;
  return r;
}

TEST(Renumber, EveryReferenceFollowsAndMissingLinesAreNoted) {
  std::vector<ProgramLine> lines;
  std::string reason;
  ASSERT_TRUE(tokenizeListing(kProgram, lines, reason));
  std::vector<std::string> notes;
  ASSERT_TRUE(renumberLines(lines, range("100,20,5"), notes, reason)) << reason;
  std::vector<std::string> listing;
  for (const ProgramLine& line : lines) listing.push_back(listProgramLine(line));
  EXPECT_EQ(listing, (std::vector<std::string>{"10 ON ERROR GOTO 0", "100 GOTO 105",
                                               "105 GOSUB 90:IF ERL=100 THEN RESUME 0",
                                               "110 RESTORE 95:LIST 10-105", "115 RUN 100"}));
  // ON ERROR GOTO 0 is no reference; RESUME 0 is reported, as pcbasic does.
  EXPECT_EQ(notes, (std::vector<std::string>{"Undefined line 90 in 30", "Undefined line 0 in 30",
                                             "Undefined line 95 in 40"}));
}

TEST(Renumber, ListingKeepsEveryOtherByte) {
  // Lower case, double blanks, mixed line ends, an empty line and text after 0x1A must all
  // survive. The literal is split after \x1A because the digits of "20" would otherwise join the
  // escape.
  std::string text =
      "  10 print \"x\" : goto  20 ' to 20\n20 IF A THEN 10 ELSE 20\r\n\r\n30 gosub 10,20\r\x1A"
      "20 tail";
  std::vector<std::string> notes;
  std::string reason;
  ASSERT_TRUE(renumberListing(text, range("1000,,1000"), notes, reason)) << reason;
  EXPECT_EQ(text,
            "  1000 print \"x\" : goto  2000 ' to 20\n2000 IF A THEN 1000 ELSE 2000\r\n\r\n"
            "3000 gosub 1000,2000\r\x1A"
            "20 tail");
  EXPECT_TRUE(notes.empty());
}

TEST(Renumber, ReorderingOrPassing65529IsRefusedAndChangesNothing) {
  for (const char* arguments : {"15,30", "65520,,5", "5,20,1"}) {
    // A fresh copy for each round, so the comparison with kProgram shows what this one call did.
    std::string text = kProgram;
    std::vector<std::string> notes;
    std::string reason;
    EXPECT_FALSE(renumberListing(text, range(arguments), notes, reason)) << arguments;
    EXPECT_NE(reason.find("Illegal function call"), std::string::npos) << reason;
    EXPECT_EQ(text, kProgram);
  }
}

TEST(Renumber, Arguments) {
  const RenumberRange defaults = range("");
  EXPECT_EQ(defaults.newStart, 10u);
  EXPECT_FALSE(defaults.oldGiven);
  EXPECT_EQ(defaults.step, 10u);
  // An empty middle field counts as not given, while the step after it is still read.
  const RenumberRange given = range("100,,5");
  EXPECT_EQ(given.newStart, 100u);
  EXPECT_FALSE(given.oldGiven);
  EXPECT_EQ(given.step, 5u);
  // Text, a fourth field, a number past 65529, a step of zero and a negative number are each
  // refused by the parser itself.
  for (const char* bad : {"x", "1,2,3,4", "65530", "10,,0", "-1"}) {
    RenumberRange r;
    std::string reason;
    EXPECT_FALSE(parseRenumberRange(bad, r, reason)) << bad;
  }
}

}  // namespace
