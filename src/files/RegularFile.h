#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

// Audio and instrument files are read only when they are regular files:
// opening a FIFO would wait for a writer that never comes, and a device may
// never end. Both helpers open without blocking and decide by fstat.

// Opens nativePath for binary reading; nullptr unless it names a regular
// file that can be opened (errno then says why: EISDIR for a folder, EINVAL
// for a FIFO, device or socket).
std::FILE* openRegularFile(const std::string& nativePath);

// True when nativePath names a regular file that can be opened for reading;
// otherwise false with, when reason is given, why not in words.
bool isReadableRegularFile(const std::string& nativePath, std::string* reason = nullptr);

// Why a file of the given st_mode is no regular file, in words ("it is a
// FIFO, not a regular file").
std::string notRegularReason(mode_t mode);
