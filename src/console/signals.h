// How the run meets signals.
//
// A signal that ends the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and
// the other terminating ones) first takes the cleanup step (temporary output
// files), then restores the terminal, then ends the process by the same
// signal, so the exit status is 128 + n. SIGSEGV, SIGBUS, SIGFPE, SIGABRT,
// SIGILL and SIGSYS do the same before their default action. SIGTSTP
// restores the terminal and stops; SIGCONT puts raw mode back and has the
// whole screen redrawn. A signal ignored when the program started stays
// ignored (nohup, a background job of a script), and a fault signal that
// already has a handler (a sanitizer's) keeps it. SIGXFSZ is ignored, so a
// file-size limit is a failed write that the program reports.
#pragma once

// Installs the handlers; once per process, later calls do nothing.
void installSignalHandlers();
// The step the ending handlers take before the terminal is restored. It
// must be safe in a signal handler; nullptr takes it away.
void setSignalCleanup(void (*cleanup)());
// SIGPIPE ignored from here on: a write to a pipe nobody reads fails with
// EPIPE, which the writer then handles, instead of ending the process.
void ignoreBrokenPipe();
// Ends the run as signal n would, whether or not n is ignored: the cleanup
// step, the terminal restored, then the signal's default action.
[[noreturn]] void endBySignal(int n);
