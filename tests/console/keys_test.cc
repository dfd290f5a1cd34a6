/*
 * Checks how input bytes become key codes: plain bytes, the several spellings of Enter, and escape
 * sequences whole, unknown or cut short. scriptKeys replaces the input with a string, and readKey
 * then decodes it one key at a time until it reports end of input, which it goes on reporting. The
 * script is global state, so the tests call resetKeys when done. The last test sends keys to the
 * built program through a real pipe.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace {

constexpr int kF11 = 0x185;
constexpr int kF12 = 0x186;
constexpr int kEnd = kKeyEndOfInput;

// Every key the bytes decode to, up to and including the first end of input.
std::vector<int> decodeAll(const std::string& bytes) {
  scriptKeys(bytes);
  std::vector<int> keys;
  // The limit keeps a decoder that misses the end of input from looping forever. A case must
  // decode to fewer than 100 keys, its end included.
  for (int guard = 0; guard < 100; ++guard) {
    int key = readKey();
    keys.push_back(key);
    if (key == kKeyEndOfInput) break;
  }
  return keys;
}

struct DecodeCase {
  const char* id;
  // A std::string and not a C string, so that a case can hold a NUL byte.
  std::string bytes;
  std::vector<int> keys;
};

TEST(Keys, DecodesBytesAndSequences) {
  // A CR takes a following LF with it, but an LF does not take a following CR, so LF CR is two
  // Enters. A sequence broken off by Enter gives an unknown key and still delivers the Enter. In
  // the endless case 32 of the 40 digits are swallowed before the decoder gives up; the other
  // eight, the ~ and the q then arrive as typed keys.
  const DecodeCase cases[] = {
      {"plain letter", "a", {'a', kEnd}},
      {"CR is Enter", "\r", {kKeyEnter, kEnd}},
      {"LF alone is Enter", "\n", {kKeyEnter, kEnd}},
      {"CR LF is one Enter", "\r\n", {kKeyEnter, kEnd}},
      {"CR LF then LF is two", "\r\n\n", {kKeyEnter, kKeyEnter, kEnd}},
      {"CR CR is two", "\r\r", {kKeyEnter, kKeyEnter, kEnd}},
      {"LF CR is two", "\n\r", {kKeyEnter, kKeyEnter, kEnd}},
      {"LF LF is two", "\n\n", {kKeyEnter, kKeyEnter, kEnd}},
      {"backspace 8", "\b", {kKeyBackspace, kEnd}},
      {"backspace 127", "\x7f", {kKeyBackspace, kEnd}},
      {"bytes above 127 are typed", "\xe9\x80\xff", {0xE9, 0x80, 0xFF, kEnd}},
      {"NUL is a key", std::string(1, '\0'), {0, kEnd}},
      {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft, kEnd}},
      {"arrows SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft, kEnd}},
      {"home end letters",
       "\x1b[H\x1b[F\x1bOH\x1bOF",
       {kKeyHome, kKeyEnd, kKeyHome, kKeyEnd, kEnd}},
      {"tilde keys",
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
       {kKeyHome, kKeyInsert, kKeyDelete, kKeyEnd, kKeyPageUp, kKeyPageDown, kKeyHome, kKeyEnd,
        kEnd}},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kKeyF1, kKeyF1 + 1, kKeyF1 + 2, kKeyF1 + 3, kEnd}},
      {"F1-F5 tilde", "\x1b[11~\x1b[15~", {kKeyF1, kKeyF1 + 4, kEnd}},
      {"F6-F10 tilde", "\x1b[17~\x1b[21~", {kKeyF1 + 5, kKeyF1 + 9, kEnd}},
      {"F11 F12", "\x1b[23~\x1b[24~", {kF11, kF12, kEnd}},
      {"Linux console F1 F5", "\x1b[[A\x1b[[E", {kKeyF1, kKeyF1 + 4, kEnd}},
      {"modifiers ignored", "\x1b[1;5A\x1b[3;2~", {kKeyUp, kKeyDelete, kEnd}},
      {"lone ESC at end", "\x1b", {kKeyEscape, kEnd}},
      {"ESC then letter", "\x1bx", {kKeyEscape, 'x', kEnd}},
      {"ESC ESC sequence", "\x1b\x1b[A", {kKeyEscape, kKeyUp, kEnd}},
      {"cut short after CSI", "\x1b[", {kKeyUnknown, kEnd}},
      {"cut short in parameter", "\x1b[1", {kKeyUnknown, kEnd}},
      {"cut short after SS3", "\x1bO", {kKeyUnknown, kEnd}},
      {"cut short by Enter", "\x1b[1\r", {kKeyUnknown, kKeyEnter, kEnd}},
      {"unknown tilde number", "\x1b[99~", {kKeyUnknown, kEnd}},
      {"unknown final", "\x1b[Z", {kKeyUnknown, kEnd}},
      {"unknown SS3 letter", "\x1bOx", {kKeyUnknown, kEnd}},
      {"endless parameters",
       "\x1b[" + std::string(40, '1') + "~q",
       {kKeyUnknown, '1', '1', '1', '1', '1', '1', '1', '1', '~', 'q', kEnd}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(decodeAll(c.bytes), c.keys);
  }
  // Removes the script, so that no later test reads from it.
  resetKeys();
}

TEST(Keys, EndOfInputStaysEndOfInput) {
  scriptKeys("x");
  EXPECT_EQ(readKey(), 'x');
  for (int i = 0; i < 5; ++i) EXPECT_EQ(readKey(), kKeyEndOfInput);
  // End of input counts as a waiting key: a loop that polls before reading would otherwise never
  // learn of it.
  EXPECT_TRUE(keyWaiting());
  EXPECT_TRUE(keysAtEndOfInput());
  resetKeys();
}

TEST(Keys, KeyWaitingSeesKeysAndEndOfInput) {
  scriptKeys("ab");
  EXPECT_TRUE(keyWaiting());
  // Looking for a key must not consume it, as the next read still has to return a.
  EXPECT_FALSE(keysAtEndOfInput());
  EXPECT_EQ(readKey(), 'a');
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(readKey(), 'b');
  EXPECT_TRUE(keyWaiting());  // end of input can be read without waiting
  EXPECT_TRUE(keysAtEndOfInput());
  EXPECT_EQ(readKey(), kKeyEndOfInput);

  // The LF of a CR LF already taken is no key of its own.
  scriptKeys("\r\n");
  EXPECT_EQ(readKey(), kKeyEnter);
  EXPECT_TRUE(keysAtEndOfInput());
  EXPECT_EQ(readKey(), kKeyEndOfInput);
  resetKeys();
}

// Keys through a real pipe: the built program reads standard input byte by
// byte and ends at end of input.
TEST(Keys, ProgramReadsKeysFromAPipe) {
  testutil::TempDir dir;
  struct Case {
    const char* id;
    std::vector<std::string> args;
    std::string input;
    int status;
  };
  // In cqq the first q leaves the configuration screen and the second ends the program. Status 130
  // is 128 plus 2, the number of SIGINT, as a shell reports it.
  const Case cases[] = {
      {"Q ends at the main menu", {"/L"}, "q", 0},
      {"end of input answers Q", {"/L"}, "", 0},
      {"configuration screen then Q", {"/L"}, "cqq", 0},
      {"Ctrl-C ends like SIGINT", {"/L"}, "\x03", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto r = testutil::runTesk(c.args, dir.path, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");  // plain mode: no job ran, nothing to print
  }
}

}  // namespace
