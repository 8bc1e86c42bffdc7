#pragma once

#include <string>

// Reads a text file an import names (the file itself or one it includes):
// only a regular file of a sane size, so a FIFO or a device never hangs the
// import. False with why in words otherwise.
bool readImportTextFile(const std::string& nativePath, std::string& text, std::string& reason);
