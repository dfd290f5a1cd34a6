// GW-BASIC's tokenized and protected programs on the channels: an input
// decoded to its listing when it is opened (the channel then reads the
// listing's lines), an output saved in such a form when it is complete.
#pragma once

#include <string>

#include "basicfile/tokenized_program.h"
#include "textio/channel_errors.h"
#include "textio/channel_numbers.h"

// What the jobs read and write of these files; resetChannels clears it.
struct ProgramFileSwitches {
  bool decodeOnOpen[kChannelCount + 1] = {};  // by channel: read a program as its listing
};
extern ProgramFileSwitches programFileSwitches;

// The listing of a regular file open on fd when it is a tokenized or
// protected program: 0 and form Ascii when it is neither (fd untouched);
// 0 with listingFd, a new file holding the listing (CR LF line ends); or
// kErrBadFileMode with the reason in reason.
int decodeProgramFile(int fd, BasicFileForm& form, int& listingFd, std::string& reason);
// The listing of a tokenized or protected program on a stream (a pipe, a
// FIFO, standard input) of the given form: bytes holds what was read of
// it, the rest is read from fd to its end. 0 with listingFd as above;
// kErrBadFileMode with the reason (also for a stream that runs past
// kMostStreamedProgramBytes, more than any program holds); or a failed
// read's DOS error number with its errno in readErrno.
int decodeProgramStream(int fd, BasicFileForm form, std::string& bytes, int& listingFd,
                        std::string& reason, int& readErrno);
inline constexpr size_t kMostStreamedProgramBytes = size_t{64} << 20;
// The saved form of a listing (the lines an output gathered): false with
// the reason when a line cannot be taken.
bool saveProgramText(const std::string& listing, BasicFileForm form, std::string& bytes,
                     std::string& reason);
