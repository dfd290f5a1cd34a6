// Names as the program holds them, found on disk: "\\" is a directory
// separator like "/", and a part that does not exist as written is found
// without regard to case. The channels' own; the driver only says how long
// a directory's listing is kept.
#pragma once

#include <string>

// The path on disk for a name as the program holds it: "\\" becomes "/", and
// each part that does not exist as written is matched without regard to
// case (exact match first, then the first in sorted order). While listings
// are kept a directory is read at most once. A name of PATH_MAX bytes or
// more is given back as it is (no such name can be opened).
std::string resolveName(const std::string& name);
// On: a directory read to find a name without regard to case is read at
// most once, until this is called again (the driver keeps listings for the
// length of a job). Off (the start): read at every such look-up. Either
// way the listings read so far are forgotten.
void keepDirectoryListings(bool keep);
