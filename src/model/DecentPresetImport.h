#pragma once

#include "model/ImportPlan.h"
#include "model/ImportReport.h"

#include <string>
#include <string_view>

class MInstrument;

// What the zones of a DecentSampler preset (XML: <DecentSampler>, <groups>,
// <group>, <sample>) become. Attributes set on <DecentSampler>, <groups> and
// <group> hold for the samples inside unless a sample sets its own. Each
// <group> becomes a group of its own (split again where its samples differ in
// trigger or order mode); panels, effects and MIDI mappings are noted once as
// left out, and every attribute left out or approximated is noted with its
// line. False with an error naming file and line for text that is not such
// a preset; nothing is planned then.
bool planDecentPreset(std::string_view text, const std::string& nativePath, ImportPlan& plan, ImportReport& report,
                      std::string& error);

// Reads the preset, plans it and appends it to instrument; on false the
// instrument is unchanged.
bool importDecentPreset(MInstrument& instrument, const std::string& nativePath, ImportReport& report,
                        std::string& error);
