#pragma once

#include "params/description/ParameterDescription.h"

class MGroup;
class MInstrument;
class MSample;

// The one way a parameter field changes, for every writer: the editor's
// edits, the command-line tool, the player's controls and MIDI controllers.
// A writer either writes one field through changeParameter, or writes a whole
// block and hands the union of the changed fields' effects to
// applyParameterEffects; either way the same code clamps positions, derives
// coefficients and master values and rebuilds cell tables.

// Where the change is made. The editing threads (message, task) may lock the
// instrument and rebuild its structure; the audio thread, between the events
// of a block, writes single words only, never waits and never calls the
// delegate.
enum class ChangeThread
{
    editing,
    audio
};

// What a change of fields with these ParameterEffect bits needs, for the
// instrument's block, a group's or a sample's. The caller holds a structure
// edit when on an editing thread and the effects touch structure (mapping,
// region). On the audio thread only coefficients apply (no controller drives a
// field that needs more): the group's sample coefficients and the master
// values, with the instrument-updated notice raised for the editor.
void applyParameterEffects(MInstrument& instrument, unsigned effects, ChangeThread thread = ChangeThread::editing);
void applyParameterEffects(MInstrument& instrument, MGroup& group, unsigned effects,
                           ChangeThread thread = ChangeThread::editing);
void applyParameterEffects(MInstrument& instrument, MSample& sample, unsigned effects);

// Writes value, held to the field's range, into the field of the instrument's
// block (a group's, a sample's) and applies the field's effects. On an editing
// thread it runs inside one structure edit, so the audio thread renders before
// or after it; the word itself is stored as the audio thread may read it.
void changeParameter(MInstrument& instrument, const ParameterField& field, double value,
                     ChangeThread thread = ChangeThread::editing);
void changeParameter(MInstrument& instrument, MGroup& group, const ParameterField& field, double value,
                     ChangeThread thread = ChangeThread::editing);
void changeParameter(MInstrument& instrument, MSample& sample, const ParameterField& field, double value);
