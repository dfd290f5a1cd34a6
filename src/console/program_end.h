// How a run ends from deep inside the program.
//
// Only the driver chooses the exit status and leaves the process. Code that
// must end the run where it stands (a refused command line, the sample
// limit, a failed write) calls endProgram, which unwinds to the driver; the
// driver restores the terminal, closes every channel and returns the status.
#pragma once

struct ProgramEnd {
  int status;
};

// Does not return: unwinds to the driver's top level with the exit status.
[[noreturn]] void endProgram(int status);
