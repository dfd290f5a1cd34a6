#include "textio/scanners.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "textio/channels.h"

namespace {

// Entries kept past the capacity, so a position after the last word reads
// as the empty text.
constexpr int kSpareWords = 16;

inline bool isBlank(char c) {
  return c == ' ';
}
inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Exact in integer arithmetic up to 15 digits, by strtod beyond.
double wholeNumberValue(std::string_view word) {
  size_t i = 0, n = word.size();
  while (i < n && isBlank(word[i])) ++i;
  const size_t start = i;
  uint64_t value = 0;
  for (; i < n && isDigit(word[i]); ++i) value = value * 10 + static_cast<uint64_t>(word[i] - '0');
  if (i - start > 15) return numericValue(word.substr(start));
  return static_cast<double>(value);
}

int lastNonBlank(std::string_view text) {
  for (size_t i = text.size(); i > 0; --i) {
    if (!isBlank(text[i - 1])) return static_cast<int>(i);
  }
  return 0;
}

int firstNonBlank(std::string_view text, int start) {
  size_t i = start < 1 ? 0 : static_cast<size_t>(start - 1);
  for (; i < text.size(); ++i) {
    if (!isBlank(text[i])) return static_cast<int>(i + 1);
  }
  return 0;
}

int wordEnd(std::string_view text, int start) {
  if (start < 1) start = 1;
  size_t i = static_cast<size_t>(start - 1);
  while (i < text.size() && !isBlank(text[i])) ++i;
  // i is the 0-based index of the first blank (or the end): the word ends before it.
  return static_cast<int>(i);
}

void findFirstWord(std::string_view text, std::string& word, int& pos) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* start = begin;
  while (start < end && isBlank(*start)) ++start;
  if (start == end) {
    word.clear();
    pos = 0;
    return;
  }
  const void* blank = std::memchr(start, ' ', static_cast<size_t>(end - start));
  const char* stop = blank ? static_cast<const char*>(blank) : end;
  word.assign(start, static_cast<size_t>(stop - start));
  pos = static_cast<int>(start - begin) + 1;
}

bool holdsOnlyFirstWord(std::string_view text) {
  const int first = firstNonBlank(text, 1);
  return first != 0 && lastNonBlank(text) == wordEnd(text, first);
}

int closingQuote(std::string_view text, int pos) {
  size_t search = 0;
  for (;;) {
    size_t open = text.find('"', search);
    if (open == std::string_view::npos || static_cast<int>(open + 1) >= pos) return 0;
    size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return 0;
    if (pos < static_cast<int>(close + 1)) return static_cast<int>(close + 1);
    search = close + 1;
  }
}

bool endsWithContinuation(std::string_view text, std::string_view cont, std::string_view rem) {
  // One character is compared, so a longer or empty cont never matches.
  if (cont.size() != 1 || text.find(cont[0]) == std::string_view::npos) return false;
  std::string_view code = text;
  // An empty remark mark starts no remark: the whole line is code.
  if (!rem.empty()) {
    const size_t first = static_cast<size_t>(firstNonBlank(text, 1));
    // Quotes pair up from the start of the text; the search only moves
    // forward, so their count is kept as it goes (one pass, however many
    // remark marks stand inside strings).
    size_t counted = 0;
    bool afterOpeningQuote = false;
    size_t s = 0;
    for (;;) {
      const size_t at = text.find(rem, s);
      if (at == std::string_view::npos) break;
      if (at + 1 == first) return false;  // the whole line is a remark
      for (; counted < at; ++counted) {
        if (text[counted] == '"') afterOpeningQuote = !afterOpeningQuote;
      }
      // Inside a literal: after an opening quote, before its closing quote.
      const size_t close =
          afterOpeningQuote && text[at] != '"' ? text.find('"', at) : std::string_view::npos;
      if (close == std::string_view::npos) {
        code = text.substr(0, at);  // the remark starts here
        break;
      }
      if (close + 1 >= text.size()) break;  // the literal closes at the very end
      s = close + 1;                        // go on after the literal's closing quote
    }
  }
  int last = lastNonBlank(code);
  return last > 0 && code[static_cast<size_t>(last - 1)] == cont[0];
}

bool isWordOf(std::string_view text, std::string_view set) {
  int start = firstNonBlank(text, 1);
  if (start == 0) return true;
  int end = wordEnd(text, start);
  for (int i = start; i <= end; ++i) {
    if (set.find(text[static_cast<size_t>(i - 1)]) == std::string_view::npos) return false;
  }
  return firstNonBlank(text, end + 1) == 0;
}

bool digitWordValue(std::string_view word, double& value) {
  uint64_t digits = 0;
  size_t i = 0;
  for (; i < word.size() && isDigit(word[i]); ++i)
    digits = digits * 10 + static_cast<uint64_t>(word[i] - '0');
  if (i == 0 || i != word.size()) return false;
  value = i <= 15 ? static_cast<double>(digits) : numericValue(word);
  return true;
}

bool isLineNumberWord(std::string_view word, std::string_view terminator, double& number) {
  number = 0;
  if (word.empty()) return false;
  if (digitWordValue(word, number)) return true;
  if (isNumber(word)) {  // digits with blanks around them
    number = wholeNumberValue(word);
    return true;
  }
  // The last character must equal the terminator, so only a one-character
  // terminator can ever match.
  if (terminator.size() != 1 || word.back() != terminator[0]) return false;
  double value = numericValue(word);
  if (value > 0) {
    number = value;
    return true;
  }
  return false;
}

void trimBlanks(std::string& text) {
  int first = firstNonBlank(text, 1);
  if (first == 0) {
    text.clear();
    return;
  }
  int last = lastNonBlank(text);
  text = text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

void trimRight(std::string& text) {
  text.resize(static_cast<size_t>(lastNonBlank(text)));
}

void upperCaseInPlace(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

int findInList(std::string& text, const std::vector<std::string>& list, int n, int start) {
  upperCaseInPlace(text);
  if (start < 0) start = 0;
  for (int i = start; i <= n && i < static_cast<int>(list.size()); ++i) {
    if (list[static_cast<size_t>(i)] == text) return i;
  }
  return 0;
}

double numericValue(std::string_view text) {
  // Optional sign, digits with an optional decimal point, optional exponent.
  size_t i = 0;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) number += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && isDigit(text[i])) number += text[i++], ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "E";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    size_t expDigits = 0;
    while (j < text.size() && isDigit(text[j])) exponent += text[j++], ++expDigits;
    if (expDigits > 0) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value))
    value = value < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  return value;
}

int64_t roundToInteger(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 9.2e18;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::nearbyint(value));  // the default mode: halves to even
}

std::string numberText(double value) {
  char buf[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
    if (std::strcmp(buf, "-0") == 0) return "0";
    return buf;
  }
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*G", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

int centreColumn(std::string_view text, int width) {
  const int length = static_cast<int>(text.size());
  if (width < length) return 1;
  int64_t column = roundToInteger((width - length) / 2.0);
  return column < 1 ? 1 : static_cast<int>(column);
}

const std::string& wordAt(const std::vector<std::string>& words, int index) {
  static const std::string empty;
  if (index < 0 || static_cast<size_t>(index) >= words.size()) return empty;
  return words[static_cast<size_t>(index)];
}

void splitWords(const std::string& text, std::vector<std::string>& words, int& count,
                int capacity) {
  // The entries are emptied, not made anew: a line of commands costs no
  // allocation once the words have been this long before. An entry that
  // held a very long word gives its memory back.
  words.resize(static_cast<size_t>(capacity + kSpareWords));
  for (std::string& word : words) {
    if (word.capacity() > kKeptStringBytes) {
      std::string().swap(word);
    } else {
      word.clear();
    }
  }
  count = 0;
  const int n = static_cast<int>(text.size());
  int pos = firstNonBlank(text, 1);
  while (pos != 0 && pos <= n) {
    if (count == capacity) break;  // the rest of the text is ignored
    ++count;
    int end = wordEnd(text, pos);
    words[static_cast<size_t>(count)].assign(text, static_cast<size_t>(pos - 1),
                                             static_cast<size_t>(end - pos + 1));
    pos = firstNonBlank(text, end + 1);
  }
}

bool containsText(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  // glibc's memmem is the two-way search: linear, whatever the texts hold.
  return ::memmem(text.data(), text.size(), part.data(), part.size()) != nullptr;
}
