#include "genmerge/source_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"
#include "textio/channels.h"
#include "textio/line_readers.h"

using testutil::crlf;
using testutil::TempDir;

namespace {

class SourceCursorTest : public ::testing::Test {
 protected:
  void SetUp() override { testutil::freshState(dir.path); }
  void openSource(const std::vector<std::string>& lines) {
    dir.write("SRC.BAS", crlf(lines));
    ASSERT_EQ(openInput(kSourceChannel, "SRC.BAS"), 0);
  }
  TempDir dir;
};

TEST_F(SourceCursorTest, GeneralSourceLineComesBackAfterASearch) {
  openSource({"one", "two"});
  sourceCursor.generalSourceLineNo = 1;
  fetchGeneralSourceLine();
  EXPECT_EQ(readers.source.text, "one");
  // The next fetch restores this copy, so it has to be taken before the reader's text is
  // overwritten.
  sourceCursor.savedSourceLine = readers.source.text;
  readers.source.text = "changed";
  fetchGeneralSourceLine();  // the wanted line was read already
  EXPECT_EQ(readers.source.text, "one");
  sourceCursor.generalSourceLineNo = 2;
  fetchGeneralSourceLine();
  EXPECT_EQ(readers.source.text, "two");
}

TEST_F(SourceCursorTest, ResetStartsAtTheFirstLineWithNothingHeld) {
  sourceCursor.generalSourceLineNo = 9;
  sourceCursor.savedSourceLine = "held";
  resetSourceCursor();
  EXPECT_EQ(sourceCursor.generalSourceLineNo, 1);
  EXPECT_EQ(sourceCursor.savedSourceLine, "");
}

}  // namespace
