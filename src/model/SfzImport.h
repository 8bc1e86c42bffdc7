#pragma once

#include "model/ImportPlan.h"
#include "model/ImportReport.h"
#include "model/SfzParser.h"

#include <string>

class MInstrument;

// What the zones of an SFZ file become. Regions inherit the opcodes of their
// <global>, <master> and <group>; regions that share trigger conditions
// (release trigger, round robin, random choice, key switch) share a group with
// the matching selection and overlap modes. Sample paths (either slash)
// are taken relative to the file's folder after <control>'s default_path.
// Every opcode left out or approximated is noted in report with its file
// and line. False with an error naming file and line for a file that is not
// SFZ; nothing is planned then.
bool planSfzImport(const SfzDocument& document, const std::string& nativePath, ImportPlan& plan,
                   ImportReport& report, std::string& error);

// Reads the SFZ file (and the files it includes, relative to its folder),
// plans it and appends the plan to instrument. On false the instrument is
// unchanged and error names the file and line.
bool importSfz(MInstrument& instrument, const std::string& nativePath, ImportReport& report, std::string& error);
