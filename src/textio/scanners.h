// Text scanners: blanks and words, string literals, continuation, numbers.
// Positions are 1-based; 0 means none. A blank is the space character only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/number_text.h"  // isNumber, which the scanners use too

// Position of the last character that is not a blank; 0 for a blank text.
int lastNonBlank(std::string_view text);
// Position of the first non-blank at or after start (below 1 counts as 1).
int firstNonBlank(std::string_view text, int start);
// Position of the last character of the word that starts at start: the one
// before the next blank or the end (start - 1 when start is a blank).
int wordEnd(std::string_view text, int start);
// The first word of text and its position; empty and 0 for a blank text.
void findFirstWord(std::string_view text, std::string& word, int& pos);
// True when text holds nothing but its first word (blanks around it allowed);
// false for a blank text.
bool holdsOnlyFirstWord(std::string_view text);
// When pos lies inside a string literal (quotes pair up from the start of
// text), the position of its closing quote; otherwise 0.
int closingQuote(std::string_view text, int pos);
// True when the last non-blank of the code (text up to a remark that starts
// with rem outside a literal) is the one character cont.
bool endsWithContinuation(std::string_view text, std::string_view cont, std::string_view rem);
// True when text is blank or one word made only of characters of set.
bool isWordOf(std::string_view text, std::string_view set);
// The value of a text that isNumber accepts.
double wholeNumberValue(std::string_view digits);
// True when word is one or more digits 0 to 9 and nothing else, with its
// value: isNumber and wholeNumberValue in one pass, for a word without blanks.
bool digitWordValue(std::string_view word, double& value);
// True when word takes a line number: digits, or a positive number ended by
// the one-character terminator ("1.5:"); number is its value (else 0).
bool isLineNumberWord(std::string_view word, std::string_view terminator, double& number);
// Drops leading and trailing blanks.
void trimBlanks(std::string& text);
// Drops trailing blanks.
void trimRight(std::string& text);
// Upper-cases text in place, then the first index start..n of list equal to
// it; 0 if none.
int findInList(std::string& text, const std::vector<std::string>& list, int n, int start);
// The letters a to z become A to Z; every other byte stays.
void upperCaseInPlace(std::string& text);
// Whether part occurs in text, in time linear in both (no n * m worst case).
bool containsText(std::string_view text, std::string_view part);

// Splits text at blanks into words[1..count]; at most capacity words are
// kept, the rest of the text is ignored. words is resized to capacity + 16
// entries, all empty past count, so a position after the last word reads as
// the empty text; wordAt is safe for any index.
void splitWords(const std::string& text, std::vector<std::string>& words, int& count, int capacity);
// words[index], or the empty text for any index outside words.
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
