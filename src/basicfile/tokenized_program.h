// GW-BASIC's own program files: the tokenized form SAVE writes (first byte
// 0xFF), the protected form SAVE ,P writes (0xFE, the same bytes under a
// cipher), and their listing, the text LIST shows.
//
// A tokenized file: 0xFF, then per line a link (the address of the next
// line, 2 bytes), the line number (2 bytes) and its tokens ending in 0x00;
// a link of 0 ends the program, and SAVE puts a Ctrl-Z after it. Numbers
// are binary: 0x11 to 0x1A the digits 0 to 9, 0x0F one byte, 0x1C two, 0x1D
// single and 0x1F double precision, 0x0C &H, 0x0B &O, 0x0E a line number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class BasicFileForm { Ascii, Tokenized, Protected };

// The form of a program file by its first byte.
BasicFileForm basicFileForm(std::string_view bytes);

// One program line: its number and its tokens (without the final 0x00).
struct ProgramLine {
  uint32_t number = 0;
  std::string tokens;
};

// Where a line number stands in a line's text: text[start, end) are its
// digits (and any spaces between them), value what they say.
struct LineReference {
  size_t start = 0;
  size_t end = 0;
  uint32_t value = 0;
};

// The lines of a tokenized or protected file. False with the reason ("not a
// tokenized BASIC program: line 12 runs past the end") when it is none.
bool readTokenizedProgram(std::string_view bytes, std::vector<ProgramLine>& lines,
                          std::string& reason);
// The listing of a tokenized or protected file, one string per line
// without its line end, as LIST shows it. False with the reason.
bool tokenizedList(std::string_view bytes, std::vector<std::string>& listing, std::string& reason);
// One line as LIST shows it: "10 PRINT A".
std::string listProgramLine(const ProgramLine& line);

// Tokenizes one line of a listing ("10 PRINT A") as the interpreter does
// when it loads it. False with the reason when the line cannot be taken
// (no line number, a number out of range, over 255 characters).
// references, when given, receives the line numbers the text refers to
// (GOTO 10), the line's own number not included.
bool tokenizeLine(std::string_view text, ProgramLine& line, std::string& reason,
                  std::vector<LineReference>* references = nullptr);
// The file SAVE (protect: SAVE ,P) writes for lines, which must ascend.
std::string savedProgram(const std::vector<ProgramLine>& lines, bool protect);
// A listing's lines (CR LF, LF or CR ends; a Ctrl-Z ends the text).
std::vector<std::string_view> listingLines(std::string_view text);
// tokenizeLine on every line of a listing, in the interpreter's order (by
// number, a later line replacing an earlier one of the same number); blank
// lines are passed over. False with the reason, which names the line
// ("line 12: ..." for the 12th line of the text).
bool tokenizeListing(std::string_view text, std::vector<ProgramLine>& lines, std::string& reason);

// The protection cipher over the bytes after the first (0xFE), in place.
void protectBytes(std::string& bytes);
void unprotectBytes(std::string& bytes);

// Where the line-number tokens (0x0E) of a line's tokens stand, in order.
std::vector<size_t> lineNumberTokens(std::string_view tokens);
// Whether the line-number token at tokens[at] is the 0 of ON ERROR GOTO 0.
bool isErrorTrapOff(std::string_view tokens, size_t at);
// The value of the line-number token at tokens[at], and its change.
uint32_t lineNumberValue(std::string_view tokens, size_t at);
void setLineNumberValue(std::string& tokens, size_t at, uint32_t value);
