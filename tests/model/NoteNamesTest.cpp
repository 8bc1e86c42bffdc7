/*
 * Checks the conversion of note numbers to names and of typed text back to numbers. Notes run from
 * 0 to 127; outside that range a number has no name and a text gives no value.
 */
#include "model/NoteNames.h"

#include <gtest/gtest.h>

// Middle C is C3 everywhere: on the keyboard, in the demo's tab names, in
// the panel's key rows and in the manual.
TEST(NoteNames, NamesHaveSharpsAndMiddleCInOctaveThree)
{
    // The octave is the note divided by 12, less 2: 60 / 12 - 2 gives C3, and 127 gives octave 8
    // with remainder 7, a G.
    const std::pair<int, const char*> cases[] = { { 0, "C-2" },  { 24, "C0" },  { 25, "C#0" }, { 36, "C1" },
                                                  { 48, "C2" },  { 60, "C3" },  { 69, "A3" },  { 96, "C6" },
                                                  { 127, "G8" } };
    for (const auto& [note, text] : cases)
        EXPECT_EQ(NoteNames::name(note), text) << note;
    EXPECT_EQ(NoteNames::nameWithNumber(24), "C0 (24)");
    EXPECT_EQ(NoteNames::name(-1), "");
    EXPECT_EQ(NoteNames::name(128), "");
}

TEST(NoteNames, WhatAUserTypesIsRead)
{
    // A name followed by a number must agree with it: "C0 (25)" is refused because C0 is 24. "G#8"
    // would be 128, one past the range.
    const std::pair<const char*, std::optional<int>> cases[] = {
        { "24", 24 },       { " 60 ", 60 },     { "C0", 24 },        { "c#0", 25 },   { "Db0", 25 },
        { "C-2", 0 },       { "G8", 127 },      { "C0 (24)", 24 },   { "C#0 (25)", 25 },
        { "C0 (25)", {} },  { "G#8", {} },      { "128", {} },       { "-1", {} },    { "H2", {} },
        { "", {} },         { "C", {} },        { "C0 (24) x", {} }, { "C0 (", {} },
    };
    for (const auto& [text, note] : cases)
        EXPECT_EQ(NoteNames::parse(text), note) << text;
    for (int note = 0; note < 128; ++note)
    {
        EXPECT_EQ(NoteNames::parse(NoteNames::name(note)), note);
        EXPECT_EQ(NoteNames::parse(NoteNames::nameWithNumber(note)), note);
    }
}
