// Placeholder until this part of the program is written.
#include "meta/metacommands.h"

MetaState meta;
bool processMetacommand() { return false; }
bool preserveComment() { return false; }
void showMetacommand(const std::string&) {}
void skipBlock() {}
void resetMetaState() { meta = MetaState{}; }
