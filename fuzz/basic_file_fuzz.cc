// --list of any bytes (as a tokenized file, then as a protected one) never
// crashes and gives either a reason or lines; the job itself on the same
// bytes agrees. Read as a listing of printable text, tokenize then list is
// the identity on the listing it gives.
#include <string>
#include <vector>

#include "basicfile/tokenized_program.h"
#include "fuzz_util.h"

namespace {

void listAnyBytes(const std::string& bytes) {
  std::vector<std::string> listing;
  std::string reason;
  const bool listed = tokenizedList(bytes, listing, reason);
  if (listed == !reason.empty() && !listed) fuzz::broken("a failure without its reason");
  if (!listed && !listing.empty()) fuzz::broken("lines from a file that is no program");
}

bool printable(const std::string& text) {
  for (char c : text)
    if ((c < ' ' || c > '~') && c != '\r' && c != '\n') return false;
  return true;
}

std::string listingOf(const std::vector<ProgramLine>& lines) {
  std::string text;
  for (const ProgramLine& line : lines) text += listProgramLine(line) + "\r\n";
  return text;
}

// tokenize(list(tokenize(text))) lists as list(tokenize(text)).
void tokenizeListIdentity(const std::string& text) {
  std::vector<ProgramLine> lines, again;
  std::string reason;
  if (!tokenizeListing(text, lines, reason)) return;
  const std::string listing = listingOf(lines);
  // A listing line may grow past the 255 characters a line may be read in
  // (? listed as PRINT), as in the interpreter.
  for (const ProgramLine& line : lines)
    if (listProgramLine(line).size() > 255) return;
  if (!tokenizeListing(listing, again, reason)) fuzz::broken("a listing it gave is refused");
  if (listingOf(again) != listing) fuzz::broken("tokenize then list changed the listing");
  std::vector<std::string> listed;
  if (!tokenizedList(savedProgram(lines, true), listed, reason))
    fuzz::broken("its own protected file is refused");
  if (listed.size() != lines.size()) fuzz::broken("the protected file lost lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  listAnyBytes("\xFF" + input);
  listAnyBytes("\xFE" + input);
  const int status = fuzz::runTesk({"--list", "P.BAS", "-o", "OUT"}, {{"P.BAS", "\xFF" + input}});
  if (status != 0 && status != 2) fuzz::broken("--list ended neither done nor in trouble");
  if (fuzz::temporaryFilesLeft()) fuzz::broken("a temporary file left behind");
  // The same bytes as the inputs of a job, read through the channels.
  const int compared = fuzz::runTesk({"--compare", "P.BAS", "Q.BAS", "-o", "OUT"},
                                     {{"P.BAS", "\xFF" + input}, {"Q.BAS", "\xFE" + input}});
  if (compared < 0 || compared > 2) fuzz::broken("--compare ended with a status of no meaning");
  if (fuzz::temporaryFilesLeft()) fuzz::broken("a temporary file left behind by --compare");
  if (printable(input)) tokenizeListIdentity(input);
  return 0;
}
