#pragma once

#include <cstdio>
#include <string>

// Sample paths are stored with backslash separators, as the files written by
// the Windows editor hold them. They are turned into native paths only where
// a file is actually opened.
//
// Mapping to Linux: a stored path that starts with a backslash is a native
// absolute path with its separators swapped ("\home\a.wav" <-> "/home/a.wav").
// A stored drive path ("C:\a\b.wav") has no Linux meaning: it maps to no file,
// so opening it fails and the caller's missing-sample search runs.

// The path of target relative to the folder of base when both share their
// first character (the same drive), else target unchanged.
std::string makeRelativePath(const std::string& target, const std::string& base);

// Resolves a stored path against the file base that it was read from.
std::string makeAbsolutePath(const std::string& stored, const std::string& base);

// True when text is well-formed UTF-8 (texts read from damaged files may not
// be, and must not reach code that trusts them to be).
bool isValidUtf8(const std::string& text);

// The native path for a stored path, or an empty string when it has no
// native meaning (drive paths, relative paths, empty paths, paths longer
// than any the system allows, malformed UTF-8).
std::string toNativePath(const std::string& stored);

// The stored form of a native absolute path.
std::string fromNativePath(const std::string& native);

// Opens a stored path with std::fopen on its native form; nullptr when the
// path has no native meaning or the file cannot be opened. A file opened for
// reading only must be a regular file (never a FIFO or device).
std::FILE* openStoredPath(const std::string& stored, const char* mode);
