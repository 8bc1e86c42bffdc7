#pragma once

#include <cstddef>
#include <string>

// Small files the programs read whole (layouts, settings, identities, paths)
// come through here: only a regular file is opened, without blocking, so a
// FIFO cannot hang the reader, and one larger than maxBytes is refused before
// anything is read, so a link to a device or a huge file cannot exhaust memory.
// False, with why in words when reason is given, when the file is refused or
// cannot be read; contents is then left empty.
bool readRegularFile(const std::string& nativePath, size_t maxBytes, std::string& contents,
                     std::string* reason = nullptr);
