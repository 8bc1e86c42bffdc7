#pragma once

#include <set>
#include <string>
#include <tuple>
#include <vector>

// What an export to another format could only approximate or had to leave
// out, each note with the part of the instrument it is about and what it
// concerns, in the order found. A note made twice is kept once.
class ExportFidelity
{
public:
    // What a note is about, so that a reader (or a test) can tell which of
    // the instrument's behaviours the exported file does not carry exactly.
    enum class Aspect
    {
        selection,      // how a group is chosen (key switch, controller, ...)
        overlap,        // round robin and random choices
        releaseTrigger, // the release samples' decay
        level,          // gains held to a range, instrument volume and pan
        envelope,       // envelope times and the shape of its segments
        velocity,       // the instrument's velocity curve and range
        pitch,          // key tracking
        loop,           // loop modes
        choke,          // choke clusters
        filter,         // the instrument's filter
        leftOut         // groups or instrument settings not written at all
    };

    struct Note
    {
        Aspect aspect;
        std::string place; // "group \"Pads\"", "instrument", a sample's name
        std::string text;
    };

    void add(Aspect aspect, const std::string& place, const std::string& text);
    const std::vector<Note>& notes() const { return notes_; }
    bool empty() const { return notes_.empty(); }
    bool lists(Aspect aspect) const;
    // One line per note: "place: text".
    std::string text() const;
    // The report file's text: a heading naming the exported file, then the notes.
    std::string reportFileText(const std::string& exportedFileName) const;

private:
    std::vector<Note> notes_;
    std::set<std::tuple<Aspect, std::string, std::string>> seen_;
};
