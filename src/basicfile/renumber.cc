#include "basicfile/renumber.h"

#include <map>
#include <string_view>

namespace {

constexpr uint32_t kLastLineNumber = 65529;

using NumberMap = std::map<uint32_t, uint32_t>;  // old number -> new

bool numberPart(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = static_cast<uint32_t>(std::stoul(text));
  return value <= kLastLineNumber;
}

// The new numbers of the lines numbered numbers (ascending).
bool planNumbers(const std::vector<uint32_t>& numbers, const RenumberRange& range, NumberMap& plan,
                 std::string& reason) {
  size_t first = 0;
  if (range.oldGiven)
    while (first < numbers.size() && numbers[first] < range.oldStart) ++first;
  for (uint32_t number : numbers) plan[number] = number;
  if (first == numbers.size()) return true;
  if (first > 0 && range.newStart <= numbers[first - 1]) {
    reason = "Illegal function call: line " + std::to_string(numbers[first]) + " as " +
             std::to_string(range.newStart) + " would come before line " +
             std::to_string(numbers[first - 1]);
    return false;
  }
  const uint64_t last = range.newStart + uint64_t{range.step} * (numbers.size() - 1 - first);
  if (last > kLastLineNumber) {
    reason = "Illegal function call: the last line would be numbered " + std::to_string(last) +
             ", past 65529";
    return false;
  }
  for (size_t i = first; i < numbers.size(); ++i)
    plan[numbers[i]] = range.newStart + range.step * static_cast<uint32_t>(i - first);
  return true;
}

// The new value of a reference; a missing line keeps its number and notes it.
uint32_t followedReference(uint32_t value, bool trapOff, uint32_t inLine, const NumberMap& plan,
                           std::vector<std::string>& notes) {
  const auto found = plan.find(value);
  if (found != plan.end()) return found->second;
  if (!trapOff)
    notes.push_back("Undefined line " + std::to_string(value) + " in " + std::to_string(inLine));
  return value;
}

// Ascending numbers, or the reason they are not.
bool ascending(const std::vector<uint32_t>& numbers, std::string& reason) {
  for (size_t i = 1; i < numbers.size(); ++i) {
    if (numbers[i] <= numbers[i - 1]) {
      reason = "line " + std::to_string(numbers[i]) + " follows line " +
               std::to_string(numbers[i - 1]) + ": the lines are out of order";
      return false;
    }
  }
  return true;
}

// One line of a listing with its line end, and what renumbering needs of it.
struct TextLine {
  size_t start = 0;   // in the text
  size_t length = 0;  // without the line end
  size_t endLength = 0;
  bool numbered = false;
  size_t numberStart = 0, numberEnd = 0;  // the line's own number, in the line
  ProgramLine tokens;
  std::vector<LineReference> references;
};

std::vector<TextLine> splitText(const std::string& text, size_t& stop) {
  stop = text.find('\x1A');
  if (stop == std::string::npos) stop = text.size();
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start < stop) {
    TextLine line;
    line.start = start;
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos || end > stop) end = stop;
    line.length = end - start;
    size_t next = end;
    if (next < stop && text[next] == '\r') ++next;
    if (next < stop && text[next] == '\n' && (next == end || text[end] == '\r')) ++next;
    line.endLength = next - end;
    lines.push_back(line);
    start = next;
  }
  return lines;
}

bool tokenizeTextLines(const std::string& text, std::vector<TextLine>& lines, std::string& reason) {
  for (size_t i = 0; i < lines.size(); ++i) {
    TextLine& line = lines[i];
    const std::string_view content(text.data() + line.start, line.length);
    if (content.find_first_not_of(' ') == std::string_view::npos) continue;
    std::string why;
    if (!tokenizeLine(content, line.tokens, why, &line.references)) {
      reason = "line " + std::to_string(i + 1) + ": " + why;
      return false;
    }
    line.numbered = true;
    line.numberStart = content.find_first_not_of(' ');
    line.numberEnd = content.find_first_not_of("0123456789", line.numberStart);
    if (line.numberEnd == std::string_view::npos) line.numberEnd = content.size();
  }
  return true;
}

// The line's text with its own number and its references replaced.
std::string renumberedText(std::string_view content, const TextLine& line, const NumberMap& plan,
                           std::vector<std::string>& notes) {
  std::string out(content.substr(0, line.numberStart));
  out += std::to_string(plan.at(line.tokens.number));
  size_t at = line.numberEnd;
  const std::vector<size_t> tokens = lineNumberTokens(line.tokens.tokens);
  for (size_t r = 0; r < line.references.size(); ++r) {
    const LineReference& reference = line.references[r];
    const bool trapOff = r < tokens.size() && isErrorTrapOff(line.tokens.tokens, tokens[r]);
    out += content.substr(at, reference.start - at);
    out += std::to_string(
        followedReference(reference.value, trapOff, line.tokens.number, plan, notes));
    at = reference.end;
  }
  out += content.substr(at);
  return out;
}

}  // namespace

bool parseRenumberRange(const std::string& text, RenumberRange& range, std::string& reason) {
  range = RenumberRange{};
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  bool good = parts.size() <= 3;
  if (good && !parts[0].empty()) good = numberPart(parts[0], range.newStart);
  if (good && parts.size() > 1 && !parts[1].empty()) {
    range.oldGiven = true;
    good = numberPart(parts[1], range.oldStart);
  }
  if (good && parts.size() > 2 && !parts[2].empty())
    good = numberPart(parts[2], range.step) && range.step > 0;
  if (!good)
    reason = "--renumber takes NEW[,OLD[,STEP]] (line numbers to 65529), not '" + text + "'";
  return good;
}

bool renumberLines(std::vector<ProgramLine>& lines, const RenumberRange& range,
                   std::vector<std::string>& notes, std::string& reason) {
  std::vector<uint32_t> numbers;
  for (const ProgramLine& line : lines) numbers.push_back(line.number);
  NumberMap plan;
  if (!ascending(numbers, reason) || !planNumbers(numbers, range, plan, reason)) return false;
  for (ProgramLine& line : lines) {
    for (size_t at : lineNumberTokens(line.tokens)) {
      const uint32_t value = lineNumberValue(line.tokens, at);
      setLineNumberValue(
          line.tokens, at,
          followedReference(value, isErrorTrapOff(line.tokens, at), line.number, plan, notes));
    }
  }
  for (ProgramLine& line : lines) line.number = plan.at(line.number);
  return true;
}

bool renumberListing(std::string& text, const RenumberRange& range, std::vector<std::string>& notes,
                     std::string& reason) {
  size_t stop = 0;
  std::vector<TextLine> lines = splitText(text, stop);
  if (!tokenizeTextLines(text, lines, reason)) return false;
  std::vector<uint32_t> numbers;
  for (const TextLine& line : lines)
    if (line.numbered) numbers.push_back(line.tokens.number);
  NumberMap plan;
  if (!ascending(numbers, reason) || !planNumbers(numbers, range, plan, reason)) return false;
  std::string out;
  out.reserve(text.size());
  for (const TextLine& line : lines) {
    const std::string_view content(text.data() + line.start, line.length);
    out += line.numbered ? renumberedText(content, line, plan, notes) : std::string(content);
    out.append(text, line.start + line.length, line.endLength);
  }
  out.append(text, stop, std::string::npos);
  text = std::move(out);
  return true;
}
