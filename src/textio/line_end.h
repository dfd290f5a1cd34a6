// The line end a channel writes after each line, and that a first line of
// an input is found to end with.
#pragma once

// What writeLine puts after each line of a channel.
enum class LineEnd { CrLf, Lf, Cr };
