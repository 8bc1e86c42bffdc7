#pragma once

#include "model/ImportReport.h"

#include <functional>
#include <string>
#include <vector>

class MInstrument;

// Appends a file to the instrument; false with an error when it cannot be read.
using ImportFunction =
    std::function<bool(MInstrument& instrument, const std::string& nativePath, ImportReport& report, std::string& error)>;

// What an import command names: its usage line, what its input is to the
// user ("EXS24 file") and the words that start its failure.
struct ImportCommandText
{
    const char* usage;
    const char* inputKind;
    const char* failure;
};

// The import commands: IN OUT [--samples-dir DIR] [--force]. Imports IN into
// a new instrument, prints what the import left out or approximated, and
// writes the project OUT (never over an input).
int runImportCommand(const std::vector<std::string>& args, const ImportCommandText& text, const ImportFunction& import);
