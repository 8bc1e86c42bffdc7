#pragma once

#include "model/ExportFidelity.h"
#include "model/ExportSampleFiles.h"
#include "model/ExportView.h"

#include <string>

// The XML of a DecentSampler preset for the view: one <group> per group with
// its trigger and sequence mode, one <sample> per sample with its notes,
// velocities, pitch, level, envelope and positions, and the instrument's
// filter as an effect. What the format can carry only approximately is
// noted in fidelity.
std::string decentPresetExportText(const ExportView& view, const ExportSampleFiles& files, ExportFidelity& fidelity);
