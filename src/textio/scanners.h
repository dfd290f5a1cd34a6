// Text scanners: blanks and words, string literals, continuation, numbers.
// Positions are 1-based; 0 means none. A blank is the space character only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

int lastNonBlank(std::string_view text);
int firstNonBlank(std::string_view text, int start);
int wordEnd(std::string_view text, int start);
void findFirstWord(std::string_view text, std::string& word, int& pos);
int closingQuote(std::string_view text, int pos);
bool endsWithContinuation(std::string_view text, std::string_view cont, std::string_view rem);
bool isNumber(std::string_view text);
bool isWordOf(std::string_view text, std::string_view set);
// The value of a text that isNumber accepts.
double wholeNumberValue(std::string_view digits);
// True when word is one or more digits 0 to 9 and nothing else, with its
// value: isNumber and wholeNumberValue in one pass, for a word without blanks.
bool digitWordValue(std::string_view word, double& value);
bool isLineNumberWord(std::string_view word, std::string_view terminator, double& number);
void trimBlanks(std::string& text);
void trimRight(std::string& text);
// Upper-cases text in place, then the first index start..n of list equal to
// it; 0 if none.
int findInList(std::string& text, const std::vector<std::string>& list, int n, int start);
void upperCaseInPlace(std::string& text);

// Splits text at blanks into words[1..count]; at most capacity words are
// kept, the rest of the text is ignored. words is resized to capacity + 16
// entries, all empty past count, so a position after the last word reads as
// the empty text; wordAt is safe for any index.
void splitWords(const std::string& text, std::vector<std::string>& words, int& count, int capacity);
const std::string& wordAt(const std::vector<std::string>& words, int index);

// The value of the decimal number at the start of text (optional sign,
// digits, decimal point, exponent); 0 when text does not start with one.
double numericValue(std::string_view text);
// Rounded to the nearest integer, halves to even, clamped to 64 bits.
int64_t roundToInteger(double value);
// The shortest decimal form: whole numbers without a decimal point.
std::string numberText(double value);
// Column at which text is centred within width columns.
int centreColumn(std::string_view text, int width);
