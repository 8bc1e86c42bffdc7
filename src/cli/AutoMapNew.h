#pragma once

#include "model/AutoMapping.h"

#include <string>
#include <vector>

class CliDelegate;
class MGroup;
class MInstrument;

// `vorla new --auto-map`: analyses the files and adds them to the instrument
// as auto-mapping places them (into target, and a round-robin group when the
// rows ask for one), or with dryRun prints the rows as JSON and changes
// nothing. Returns how many files could not be used (each reported on stderr).
int addAutoMapped(MInstrument& instrument, MGroup& target, const std::vector<std::string>& files,
                  const AutoMapSettings& settings, bool dryRun);

// "C3" or "C4": the octave of middle C in the names; throws UsageError otherwise.
OctaveConvention parseOctaveConvention(const std::string& text);
