// Keys from standard input (fd 0), decoded from a byte queue.
//
// The bytes come from the terminal in raw mode, from a pipe or file byte by
// byte, or from a test script. Decoding only ever looks at the queue, which
// is refilled by one read at a time, so the tables of escape sequences are
// tested without a terminal. A read of 0 bytes is end of input, and end of
// input stays: every later key read answers kKeyEndOfInput at once.
#include "console/keys.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "console/signals.h"
#include "console/terminal.h"

namespace {

// Gap after ESC within which the rest of an escape sequence must come; a
// lone ESC is told by nothing following within it.
constexpr int kEscapeTimeoutMs = 50;
// Longest parameter run of a CSI sequence that is still looked at.
constexpr int kMaxSequenceBytes = 32;

constexpr int kNoByteYet = -2;
constexpr int kNoMoreBytes = -1;

struct KeyState {
  std::string queue;  // bytes read but not yet decoded, from head on
  size_t head = 0;
  bool scripted = false;    // the queue is all there is
  bool endOfInput = false;  // a read gave 0 bytes (or failed)
  bool afterCr = false;     // an LF right after a CR belongs to its Enter
};

KeyState keys;

bool queueEmpty() {
  return keys.head >= keys.queue.size();
}

// poll on standard input, with the window-change and continue signals held
// from the test of their flag until ppoll waits: one that comes between
// (a Ctrl-Z and fg while a frame was still being sent) then ends the wait
// at once, instead of leaving the screen blank until the next key. A whole
// new frame owed already ends it as an interrupted wait (EINTR), so the
// caller draws it.
int waitForInput(pollfd& p, int timeoutMs) {
  sigset_t wake, before;
  sigemptyset(&wake);
  sigaddset(&wake, SIGCONT);
  sigaddset(&wake, SIGWINCH);
  sigprocmask(SIG_BLOCK, &wake, &before);
  int ready;
  if (terminalNeedsWholeFrame()) {
    errno = EINTR;
    ready = -1;
  } else {
    timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    ready = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &before);
  }
  const int savedErrno = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = savedErrno;
  return ready;
}

// A terminal that poll found readable but that holds no byte: its input
// was flushed in between (a Ctrl-Z flushes it) or its modes changed under a
// stop and continue. A read would block there, past the redraw that a
// continue owes; a hang-up or an error still goes on to the read.
bool nothingToRead(const pollfd& p) {
  if (!terminal.rawMode || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
  int waiting = 0;
  return ioctl(0, FIONREAD, &waiting) == 0 && waiting == 0;
}

// Waits up to timeoutMs (-1: for ever) for standard input and appends what
// one read gives to the queue. False when nothing came in time; end of
// input is noted in keys.endOfInput.
bool fillQueue(int timeoutMs) {
  if (keys.scripted || keys.endOfInput) return false;
  for (;;) {
    pollfd p{0, POLLIN, 0};
    int ready = waitForInput(p, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) {
        refreshTerminal();  // a window resize: redraw while we wait
        continue;
      }
      keys.endOfInput = true;
      return false;
    }
    if (ready == 0) return false;
    if (nothingToRead(p)) continue;
    // A terminal gives a key's bytes at once; from a pipe or file one byte a
    // read, so nothing beyond the keys the run takes is consumed.
    char buf[256];
    ssize_t n = ::read(0, buf, terminal.rawMode ? sizeof buf : 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) {
      keys.endOfInput = true;
      return false;
    }
    if (keys.head > 4096 && keys.head * 2 > keys.queue.size()) {
      keys.queue.erase(0, keys.head);
      keys.head = 0;
    }
    keys.queue.append(buf, static_cast<size_t>(n));
    return true;
  }
}

// The next byte: waits up to timeoutMs (-1: for ever). kNoByteYet when the
// time ran out, kNoMoreBytes at end of input.
int nextByte(int timeoutMs) {
  while (queueEmpty()) {
    if (!fillQueue(timeoutMs)) return keys.scripted || keys.endOfInput ? kNoMoreBytes : kNoByteYet;
  }
  return static_cast<uint8_t>(keys.queue[keys.head++]);
}

// Puts the byte just taken back at the head of the queue.
void ungetByte() {
  --keys.head;
}

int functionKey(int n) {  // F1..F12
  if (n <= 10) return kKeyF1 + n - 1;
  return n == 11 ? 0x185 : 0x186;
}

// ESC [ number ~ keys (VT220 style).
int tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return kKeyHome;
    case 2:
      return kKeyInsert;
    case 3:
      return kKeyDelete;
    case 4:
    case 8:
      return kKeyEnd;
    case 5:
      return kKeyPageUp;
    case 6:
      return kKeyPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(number - 11);
    case 23:
    case 24:
      return functionKey(number - 12);
    default:
      return kKeyUnknown;
  }
}

// The final letter of ESC [ ... or ESC O ... (modifier parameters ignored).
int letterKey(int letter) {
  switch (letter) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return kKeyHome;
    case 'F':
      return kKeyEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(letter - 'P' + 1);
    default:
      return kKeyUnknown;
  }
}

// After ESC [: parameters (digits and ;), then one final byte.
int decodeCsi() {
  int first = -1;  // the first parameter, -1 when none
  bool inFirst = true;
  for (int count = 0; count < kMaxSequenceBytes; ++count) {
    int b = nextByte(kEscapeTimeoutMs);
    if (b < 0) return kKeyUnknown;  // cut short
    if (b >= '0' && b <= '9') {
      if (inFirst) first = (first < 0 ? 0 : first) * 10 + (b - '0');
      if (first > 999) first = 999;
      continue;
    }
    if (b == ';') {
      inFirst = false;
      continue;
    }
    if (b >= 0x20 && b <= 0x3F) continue;  // other parameter or intermediate bytes
    if (b == '~') return tildeKey(first);
    if (b == '[' && count == 0) {  // Linux console: ESC [ [ A .. E are F1..F5
      int f = nextByte(kEscapeTimeoutMs);
      if (f >= 'A' && f <= 'E') return functionKey(f - 'A' + 1);
      if (f >= 0) ungetByte();
      return kKeyUnknown;
    }
    if (b >= 0x40 && b <= 0x7E) return letterKey(b);
    // Not a sequence byte at all (Enter, say): the sequence was cut short
    // and the byte is a key of its own.
    ungetByte();
    return kKeyUnknown;
  }
  return kKeyUnknown;
}

// After ESC O: one final letter.
int decodeSs3() {
  int b = nextByte(kEscapeTimeoutMs);
  if (b < 0) return kKeyUnknown;
  if (b >= 0x40 && b <= 0x7E) return letterKey(b);
  ungetByte();
  return kKeyUnknown;
}

int decodeEscape() {
  int b = nextByte(kEscapeTimeoutMs);
  if (b < 0) return kKeyEscape;  // nothing followed: a lone ESC
  if (b == '[') return decodeCsi();
  if (b == 'O') return decodeSs3();
  ungetByte();  // ESC then an ordinary key
  return kKeyEscape;
}

// Ctrl-C read as a key (from a pipe, or a terminal whose interrupt
// character is another) ends the run as SIGINT would, even where SIGINT
// itself is ignored: it was asked for.
void interruptRun() {
  endBySignal(SIGINT);
}

}  // namespace

int readKey() {
  enterRawMode();
  refreshTerminal();
  for (;;) {
    int b = nextByte(-1);
    if (b < 0) return kKeyEndOfInput;
    bool lfOfEnter = keys.afterCr && b == '\n';
    keys.afterCr = b == '\r';
    if (lfOfEnter) continue;
    switch (b) {
      case '\r':
      case '\n':
        return kKeyEnter;
      case 8:
      case 127:
        return kKeyBackspace;
      case kKeyCtrlC:
        interruptRun();
        return kKeyEndOfInput;
      case 27:
        return decodeEscape();
      default:
        return b;
    }
  }
}

bool keyWaiting() {
  enterRawMode();  // a key on a terminal counts without Enter
  for (;;) {
    if (!queueEmpty()) {
      if (keys.afterCr && keys.queue[keys.head] == '\n') {
        ++keys.head;  // the rest of an Enter already read: not a key
        keys.afterCr = false;
        continue;
      }
      return true;
    }
    if (keys.scripted || keys.endOfInput) return true;
    if (!fillQueue(0)) return keys.endOfInput;
  }
}

bool keysAtEndOfInput() {
  keyWaiting();  // drops the LF of an Enter already taken
  return queueEmpty() && (keys.scripted || keys.endOfInput);
}

void scriptKeys(const std::string& bytes) {
  keys = KeyState{};
  keys.queue = bytes;
  keys.scripted = true;
}

void resetKeys() {
  keys = KeyState{};
}
