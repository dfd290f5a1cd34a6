// Placeholder until this part of the program is written.
#include "textio/scanners.h"

int lastNonBlank(std::string_view) { return 0; }
int firstNonBlank(std::string_view, int) { return 0; }
int wordEnd(std::string_view, int start) { return start - 1; }
void findFirstWord(std::string_view, std::string& word, int& pos) { word.clear(); pos = 0; }
int closingQuote(std::string_view, int) { return 0; }
bool endsWithContinuation(std::string_view, std::string_view, std::string_view) { return false; }
bool isNumber(std::string_view) { return false; }
bool isWordOf(std::string_view, std::string_view) { return false; }
bool isLineNumberWord(std::string_view, std::string_view, double& number) { number = 0; return false; }
void trimBlanks(std::string&) {}
void trimRight(std::string&) {}
int findInList(std::string&, const std::vector<std::string>&, int, int) { return 0; }
void upperCaseInPlace(std::string&) {}
double numericValue(std::string_view) { return 0; }
int64_t roundToInteger(double) { return 0; }
std::string numberText(double) { return "0"; }
int centreColumn(std::string_view, int) { return 1; }
