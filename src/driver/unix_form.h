// A run of the Unix form: the same run state and the same jobs as the DOS
// form, but never a prompt or the screen. Standard output carries only the
// output file when it is "-" (the default) and the --help and --version
// texts; everything for the person at the shell goes to standard error.
//
// Exit status as diff and patch give it: --compare 0 when OLD and NEW do not
// differ, 1 when they do; the merges 0 without a warning, 1 with warnings;
// 2 on trouble (misuse, a file that cannot be opened, read or written).
#pragma once

#include <string>
#include <vector>

inline constexpr int kUnixTrouble = 2;

// Runs the whole program on arguments in the Unix form; returns the status.
int runUnixForm(const std::vector<std::string>& arguments);
