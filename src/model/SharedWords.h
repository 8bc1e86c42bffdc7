#pragma once

#include <atomic>
#include <type_traits>

// Rules for the data two threads touch.
//
// Threads: the message thread (editing), the background task thread (load,
// save, import, export), the audio thread (render), the MIDI thread
// (pushEvent only) and the disk thread (buffer refills).
//
// 1. Structure - groups and their order, samples, the active groups, cell
//    tables, the voice pool, a sample's source and data buffers, and the
//    positions and loop mode a sample's stream is laid out by - changes only
//    inside an MInstrument::StructureEdit (message or task thread). The edit
//    waits for the block being rendered, keeps render silent and the disk
//    thread away until it ends. Positions change through MSample::setRegion,
//    which clamps and refills the preload inside one edit, so no note start
//    sees them half changed.
// 2. Single words of the parameter blocks that take effect without a rebuild
//    (a group's selection settings, levels, pan, tuning, envelope times, LFO,
//    filter and reverb settings) may be written by the message thread while
//    the instrument renders, one word at a time, through storeShared
//    (std::atomic_ref, relaxed order: a plain move on x86-64). Code on the
//    audio thread that reads a word the editor writes so reads it through
//    loadShared, and so do words the audio thread itself writes (a group's
//    active flag, the controller-driven settings) when another thread reads
//    them. Words that belong together are not published together this way:
//    what must change as one goes through rule 1. The active groups list is
//    read by the editor only through MInstrument::isActive, under an edit.
//    Not yet following this rule: the derived values that updateCoefficients
//    and updateInstrument compute on the message thread (sample coefficients,
//    master gain and pan, LFO and filter settings) are read by the audio
//    thread as they are written; before panels edit them while playing, they
//    must be handed over at the start of a block (or computed there).
// 3. The disk thread reads only what a voice's request names (the sample, its
//    source and positions) and writes only the stream buffers and the
//    source's open handle, inside the instrument's stream lock, which every
//    structure edit also holds. A source's header (rate, channels, frame
//    count, data layout) is read once when it is loaded and never rewritten:
//    reopening restores the file handle only.
// 4. A background task sets busy (render outputs silence, the disk thread
//    stays away) and works inside a structure edit wherever it changes what
//    rule 1 names; the hand-over of setBusy waits for the block under way.
// 5. pushEvent is the only entry point for any thread; render hands the
//    editor its notices through atomic flags, never by calling it.

template <typename T> void storeShared(T& word, T value)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
    std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
}

template <typename T> T loadShared(const T& word)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
    // atomic_ref needs a non-const object; the load never writes it.
    return std::atomic_ref<T>(const_cast<T&>(word)).load(std::memory_order_relaxed);
}
