/*
 * Collects import notes in the order they are first added and renders them one per line.
 */
#include "model/ImportReport.h"

void ImportReport::add(const std::string& file, int line, const std::string& text)
{
    // The set decides whether a note is new and the vector keeps the order, so both must change
    // together.
    if (seen_.emplace(file, line, text).second)
        notes_.push_back({ file, line, text });
}

std::string ImportReport::text() const
{
    std::string out;
    for (const Note& note : notes_)
        out += importPlace(note.file, note.line) + ": " + note.text + "\n";
    return out;
}

std::string importPlace(const std::string& file, int line)
{
    return line > 0 ? file + ":" + std::to_string(line) : file;
}
