#pragma once

#include "model/ExportFidelity.h"
#include "model/ExportSampleFiles.h"
#include "model/ExportView.h"

#include <string>

// The text of an SFZ file for the view: one <group> per group with its
// trigger, selection and choice opcodes, one <region> per sample with its
// keys, velocities, pitch, level, envelope, positions and choke group, and
// the instrument's filter in <global>. What SFZ can carry only approximately
// is noted in fidelity.
std::string sfzExportText(const ExportView& view, const ExportSampleFiles& files, ExportFidelity& fidelity);
