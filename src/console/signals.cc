// The signal handlers. Each one does only what is safe in a handler: the
// cleanup step (unlink), the terminal's restore (write, tcsetattr), flags.
#include "console/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/terminal.h"

namespace {

// Signals whose default action ends the process.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};
// Signals of a fault in the program: the terminal is restored, then the
// default action (a core dump) follows.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGSYS};

struct SignalState {
  bool installed = false;
  void (*volatile cleanup)() = nullptr;
  volatile sig_atomic_t continued = 0;  // SIGCONT came since the last stop
};

SignalState signalState;

// Room for the fault handlers to run on when the stack itself overflowed.
alignas(16) char alternateStack[64 * 1024];

using Handler = void (*)(int);

Handler dispositionOf(int n) {
  struct sigaction current {};
  if (sigaction(n, nullptr, &current) != 0) return SIG_DFL;
  return current.sa_handler;
}

bool ignoredAtEntry(int n) {
  return dispositionOf(n) == SIG_IGN;
}

void setHandler(int n, void (*handler)(int), int flags) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigaction(n, &action, nullptr);
}

void cleanUp() {
  if (void (*cleanup)() = signalState.cleanup) cleanup();
  restoreTerminalInHandler();
}

// SA_RESETHAND made the action the default again; the signal raised here
// is held until the handler returns, and then ends the process. A fault
// that returns meets its instruction again, now with the default action.
void onEndingSignal(int n) {
  cleanUp();
  raise(n);
}

// Restores the terminal and stops; continues here after SIGCONT.
void onStop(int) {
  const int savedErrno = errno;
  // Cleared before anything can stop the program: only a SIGCONT after
  // this point says it was continued.
  signalState.continued = 0;
  // Started from a script, the program is stopped with the script's shell,
  // and the interactive shell may have taken the terminal back already: a
  // restore from the background would stop it here by SIGTTOU. With
  // SIGTTOU held, the terminal takes the restore.
  sigset_t output, before;
  sigemptyset(&output);
  sigaddset(&output, SIGTTOU);
  sigprocmask(SIG_BLOCK, &output, &before);
  suspendTerminalInHandler();
  sigprocmask(SIG_SETMASK, &before, nullptr);
  setHandler(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Continued, and SIGCONT's handler has put the terminal back. In an
  // orphaned process group (no shell to continue it) the stop is
  // discarded: the program goes on, so the terminal comes back at once.
  if (!signalState.continued) resumeTerminalInHandler();
  setHandler(SIGTSTP, onStop, SA_RESTART);
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  signalState.continued = 1;
  resumeTerminalInHandler();
  errno = savedErrno;
}

void onWindowChange(int) {
  noteTerminalChangedInHandler();
}

void installStack() {
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
}

}  // namespace

void installSignalHandlers() {
  if (signalState.installed) return;
  signalState.installed = true;
  // One ignored at entry stays ignored (nohup); one that already has a
  // handler belongs to a runtime in the same process (a fuzzer's timer).
  for (int n : kEndingSignals) {
    if (dispositionOf(n) == SIG_DFL) setHandler(n, onEndingSignal, SA_RESETHAND);
  }
  // A fault signal that already has a handler belongs to a runtime in the
  // same process (a sanitizer, a fuzzer), whose report comes first.
  bool faultHandled = false;
  for (int n : kFaultSignals) {
    if (dispositionOf(n) != SIG_DFL) continue;
    if (!faultHandled) installStack();
    faultHandled = true;
    setHandler(n, onEndingSignal, SA_RESETHAND | SA_ONSTACK);
  }
  if (!ignoredAtEntry(SIGTSTP)) setHandler(SIGTSTP, onStop, SA_RESTART);
  // poll() is never restarted: a key read waiting in it wakes up and
  // redraws. Other calls (an open() waiting for a FIFO) go on.
  setHandler(SIGCONT, onContinue, SA_RESTART);
  setHandler(SIGWINCH, onWindowChange, SA_RESTART);
  // A write past a file-size limit fails with EFBIG and is reported like
  // any other failed write, instead of killing the run.
  signal(SIGXFSZ, SIG_IGN);
}

void ignoreBrokenPipe() {
  setHandler(SIGPIPE, SIG_IGN, 0);
}

void setSignalCleanup(void (*cleanup)()) {
  signalState.cleanup = cleanup;
}

void endBySignal(int n) {
  cleanUp();
  setHandler(n, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, n);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(n);
  _exit(128 + n);  // a signal that does not end a process by default
}
