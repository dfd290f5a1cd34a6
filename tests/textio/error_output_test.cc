#include "textio/error_output.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"
#include "textio/channels.h"

namespace {

TEST(ErrorOutput, ControlCharactersAreShownInCaretForm) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.bas", "plain name.bas"},
      {"\x1b[31mred", "^[[31mred"},
      {std::string("a\0b", 3), "a^@b"},
      {"tab\there", "tab^Ihere"},
      {"cr\r\nlf", "cr^M^Jlf"},
      {"del\x7f", "del^?"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // bytes above 127 stay (UTF-8 names)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(escapeControls(c.text), c.shown);
  }
}

TEST(ErrorOutput, LinesStartWithTheProgramName) {
  std::string captured;
  errorOutput.capture = &captured;
  writeErrorLine("x\x1b.bas: No such file or directory (53)");
  writeErrorLine("Try 'tesk --help' for more information.", false);
  errorOutput = ErrorOutput{};
  EXPECT_EQ(captured,
            "tesk: x^[.bas: No such file or directory (53)\n"
            "Try 'tesk --help' for more information.\n");
}

// A file's trouble reaches standard error through writeErrorLine, so a
// test (or a fuzz target) that captures the lines sees it; the Unix form
// gives it the shape "NAME: TEXT (N)", the DOS form its own message.
TEST(ErrorOutput, FileTroubleGoesThroughTheOneWriter) {
  testutil::freshState();
  std::string captured;
  errorOutput.capture = &captured;
  reportFileTrouble("writing", kErrDiskFull, "out\x1b.bas", "No space left on device");
  reportRunFault("Error 7 (out of memory)");
  errorOutput.unixForm = true;
  reportFileTrouble("reading", kErrDeviceIo, "in.bas", "Input/output error");
  reportFileTrouble("reading", kErrBadFileNumber, "in.bas", "Bad file descriptor");
  errorOutput = ErrorOutput{};
  EXPECT_EQ(captured,
            "tesk: Error 61 writing file out^[.bas (No space left on device)\n"
            "tesk: Error 7 (out of memory)\n"
            "tesk: in.bas: Input/output error (57)\n"
            "tesk: in.bas: Bad file descriptor\n");
}

}  // namespace
