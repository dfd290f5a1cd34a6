#include "textio/file_names.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

struct DirectoryListing {
  std::unordered_map<std::string, std::string> byUpperName;
};

struct FileNames {
  // Directories read for names found without regard to case, by the path
  // as resolved so far (with its "/"; "" for the current directory).
  std::unordered_map<std::string, DirectoryListing> listings;
  bool keepListings = false;
};

FileNames fileNames;

std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  }
  return upper;
}

// The entries of directory dir by their upper-cased names, each the first
// in sorted order of the entries that differ from it only in case. Read
// once while listings are kept, else at every look-up.
const DirectoryListing& listingOf(const std::string& dir) {
  if (!fileNames.keepListings) fileNames.listings.clear();
  auto [at, added] = fileNames.listings.try_emplace(dir);
  DirectoryListing& listing = at->second;
  if (!added) return listing;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return listing;
  while (dirent* e = readdir(d)) {
    auto [entry, fresh] = listing.byUpperName.try_emplace(upperCased(e->d_name), e->d_name);
    if (!fresh && entry->second.compare(e->d_name) > 0) entry->second = e->d_name;
  }
  closedir(d);
  return listing;
}

// The entry of directory dir that matches part without regard to case: the
// first in sorted order; empty when there is none.
std::string matchInDirectory(const std::string& dir, const std::string& part) {
  const DirectoryListing& listing = listingOf(dir);
  auto found = listing.byUpperName.find(upperCased(part));
  return found == listing.byUpperName.end() ? "" : found->second;
}

}  // namespace

// The path on disk for a name as the program holds it: "\" becomes "/", and
// each part that does not exist as written is matched without regard to
// case (exact match first, then the first in sorted order). While listings
// are kept (keepDirectoryListings) a directory is read at most once. A name of PATH_MAX bytes or
// more is given back as it is (no such name can be opened).
std::string resolveName(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  // No longer name can be opened: looking at its parts would only cost
  // time (each part's look-up reads the whole path so far).
  if (path.size() >= PATH_MAX) return path;
  std::string done;  // the part resolved so far, with its trailing "/"
  size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    done = "/";
    i = 1;
  }
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    std::string part = path.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
    if (!part.empty() && part != "." && part != "..") {
      const size_t before = done.size();
      done += part;
      struct stat st;
      const bool exists = lstat(done.c_str(), &st) == 0;
      done.resize(before);
      if (!exists) {
        std::string other = matchInDirectory(done, part);
        if (!other.empty()) part = other;
      }
    }
    done += part;
    if (slash == std::string::npos) break;
    done += '/';
    i = slash + 1;
  }
  return done;
}

void keepDirectoryListings(bool keep) {
  fileNames.listings.clear();
  fileNames.keepListings = keep;
}
