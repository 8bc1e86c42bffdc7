#pragma once

#include <string>

class MInstrument;

// Writes the instrument as a project file (embed = false: audio referenced by
// paths relative to the target) or as an instrument file (embed = true: each
// audio file's data stored once, after the first sample that uses it).
// targetPath is a stored (backslash) path. The file is written through a
// SafeFileWriter, so a failed save leaves the previous file as it was and no
// temporary behind. Returns false when the target is not a regular file,
// anything could not be written, a text is longer than a reader accepts, an
// audio source could not be read, or the delegate stopped it; failureReason,
// when given, then says why ("No space left on device").
bool writeVXN(MInstrument& instrument, const std::string& targetPath, bool embed,
              std::string* failureReason = nullptr);
