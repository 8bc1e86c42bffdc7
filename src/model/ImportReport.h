#pragma once

#include <set>
#include <string>
#include <tuple>
#include <vector>

// What an import left out or could only approximate, each note with the file
// and line it comes from, in the order found. A note made twice (an opcode
// inherited by many regions) is kept once.
class ImportReport
{
public:
    struct Note
    {
        std::string file; // as the user named it (or the included file)
        int line = 0;     // 1-based; 0 when the note is about the whole file
        std::string text;
    };

    void add(const std::string& file, int line, const std::string& text);
    const std::vector<Note>& notes() const { return notes_; }
    bool empty() const { return notes_.empty(); }
    // One line per note: "file:line: text".
    std::string text() const;

private:
    std::vector<Note> notes_;
    std::set<std::tuple<std::string, int, std::string>> seen_;
};

// "file:line" as errors and notes name a place.
std::string importPlace(const std::string& file, int line);
