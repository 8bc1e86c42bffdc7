#include "model/ExportFidelity.h"

#include <algorithm>

void ExportFidelity::add(Aspect aspect, const std::string& place, const std::string& text)
{
    if (seen_.emplace(aspect, place, text).second)
        notes_.push_back({ aspect, place, text });
}

bool ExportFidelity::lists(Aspect aspect) const
{
    return std::any_of(notes_.begin(), notes_.end(), [aspect](const Note& n) { return n.aspect == aspect; });
}

std::string ExportFidelity::text() const
{
    std::string out;
    for (const Note& note : notes_)
        out += note.place + ": " + note.text + "\n";
    return out;
}

std::string ExportFidelity::reportFileText(const std::string& exportedFileName) const
{
    std::string out = "Fidelity report for " + exportedFileName + "\n\n";
    if (notes_.empty())
        return out + "Everything the instrument does is written exactly.\n";
    out += "What the format could only approximate or had to leave out:\n\n";
    return out + text();
}
