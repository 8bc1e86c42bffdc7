#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The text of an SFZ file as headers and their opcodes, each with the file
// and line it was written on. Comments are dropped, "#define $name value"
// replaces "$name" in the lines after it, and "#include" reads the named file
// in place. What the opcodes mean is the importer's business.

struct SfzOpcode
{
    std::string name;
    std::string value;
    int file = 0; // index into SfzDocument::files
    int line = 0;
};

struct SfzHeader
{
    std::string name; // without the angle brackets; empty for opcodes before any header
    int file = 0;
    int line = 0;
    std::vector<SfzOpcode> opcodes;
};

struct SfzDocument
{
    std::vector<std::string> files; // the root file first, then included files as named
    std::vector<SfzHeader> headers;
};

// Reads an #include target named in a file: its text, or false with a reason.
using SfzIncludeReader = std::function<bool(const std::string& includePath, std::string& text, std::string& reason)>;

// Parses text of the file named fileName. False with an error naming the
// file and line when the text is not SFZ (an unknown directive, a header
// without its ">", text that is neither a header nor an opcode, an undefined
// variable, an include that cannot be read or nests too deep).
bool parseSfz(std::string_view text, const std::string& fileName, const SfzIncludeReader& readInclude,
              SfzDocument& document, std::string& error);
