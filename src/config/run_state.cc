/*
 * Defines the shared run state and gathers, from it and from settings, the values a job's line
 * readers start with.
 */
#include "config/run_state.h"

#include "config/settings.h"
#include "textio/line_readers.h"

RunState run;

ReaderSettings jobReaderSettings() {
  ReaderSettings given;
  given.docChar = settings.docChar;
  given.continuationChar = settings.continuationChar;
  given.labelTerminator = settings.labelTerminator;
  given.remarkStart = settings.remarkStart;
  given.sampleLimit = run.sampleLimit;
  given.capacity = run.physicalLineCapacity;
  return given;
}
