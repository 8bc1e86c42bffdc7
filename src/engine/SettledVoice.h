#pragma once

#include <cstdint>

// What the multi-frame loops of a note need: the gains stay as they are, the
// envelope level and the step are one for every frame or given per frame,
// and the master gain and pan are steady over the stretch.
struct SettledVoice
{
    double position;
    double step;         // the step of every frame, unless the loop is told the steps move
    const double* steps; // when they move: steps[j - firstFrame] is the step after frame j
    int firstFrame;
    double limit;        // positions from here on wrap or end: not handled here
    float envelope;      // the level of every frame, unless the loop is told the level moves
    const float* levels; // when it moves: levels[j - firstFrame] is the level of frame j
    double gainLeft, gainRight;
    float masterGain, masterPanLeft, masterPanRight;

    // The levels of frames j to j + 3, when the level moves.
    void levelsFrom(int j, float (&four)[4]) const
    {
        for (int k = 0; k < 4; ++k)
            four[k] = levels[j - firstFrame + k];
    }

    // Where four frames read: the whole frame index and the fraction of
    // each, and the position after the fourth.
    struct FourReads
    {
        int64_t index[4];
        float fraction[4];
        double next;
    };

    // The reads of frames j to j + 3 from position p; false when one of them
    // reaches the limit, sits on a whole frame, or needs frames outside
    // first..last (those frames are then left to the one-frame rules).
    template <bool Moving> bool fourReads(double p, int j, int64_t first, int64_t last, FourReads& r) const
    {
        double at[5] = { p };
        for (int k = 0; k < 4; ++k)
            at[k + 1] = at[k] + (Moving ? steps[j - firstFrame + k] : step);
        // The limit also keeps positions within int64.
        if (!(p >= static_cast<double>(first) && at[4] < limit))
            return false;
        for (int k = 0; k < 4; ++k)
        {
            r.index[k] = static_cast<int64_t>(at[k]);
            const auto whole = static_cast<double>(r.index[k]);
            if (at[k] == whole)
                return false;
            r.fraction[k] = static_cast<float>(at[k] - whole);
        }
        r.next = at[4];
        return r.index[3] <= last;
    }
};
