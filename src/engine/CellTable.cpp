/*
 * Builds the lookup in two passes over the sample list: the first counts the samples of each cell,
 * a running sum turns the counts into offsets, and the second writes each sample's pointer into
 * its cell's stretch. Both passes must clip ranges alike, or the second would write outside the
 * stretches the first made room for. The pointers do not own the samples, so the table is valid
 * only while those samples live.
 */
#include "engine/CellTable.h"

#include "model/MSample.h"

#include <algorithm>

namespace
{
struct Range
{
    int low, high; // inclusive, already limited to 0..127; empty when low > high
};

// A range wholly outside, such as keys 130..140, becomes 130..127 and its loop runs zero times.
Range limit(int32_t low, int32_t high, int size)
{
    return { std::max(low, 0), std::min(high, size - 1) };
}
} // namespace

void CellTable::rebuild(const std::vector<std::unique_ptr<MSample>>& samples)
{
    ++rebuilds;
    std::vector<uint32_t> counts(static_cast<size_t>(kKeys * kVelocities), 0u);
    for (const auto& sample : samples)
    {
        const Range keys = limit(sample->params.keyLow, sample->params.keyHigh, kKeys);
        const Range velocities = limit(sample->params.velocityLow, sample->params.velocityHigh, kVelocities);
        for (int k = keys.low; k <= keys.high; ++k)
            for (int v = velocities.low; v <= velocities.high; ++v)
                ++counts[static_cast<size_t>(k * kVelocities + v)];
    }

    std::vector<uint32_t> newOffsets(counts.size() + 1, 0u);
    // Counts 2, 0, 3 give offsets 0, 2, 2, 5, the last being the total.
    for (size_t i = 0; i < counts.size(); ++i)
        newOffsets[i + 1] = newOffsets[i] + counts[i];
    if (newOffsets.back() == 0)
    {
        // Assigned from new vectors: their storage goes too (clear keeps it).
        offsets = std::vector<uint32_t>();
        entries = std::vector<MSample*>();
        return;
    }

    std::vector<MSample*> newEntries(newOffsets.back(), nullptr);
    // Next free slot of each cell, advanced in a copy so that the offsets stay intact.
    std::vector<uint32_t> fill(newOffsets.begin(), newOffsets.end() - 1);
    for (const auto& sample : samples)
    {
        const Range keys = limit(sample->params.keyLow, sample->params.keyHigh, kKeys);
        const Range velocities = limit(sample->params.velocityLow, sample->params.velocityHigh, kVelocities);
        for (int k = keys.low; k <= keys.high; ++k)
            for (int v = velocities.low; v <= velocities.high; ++v)
                newEntries[fill[static_cast<size_t>(k * kVelocities + v)]++] = sample.get();
    }

    offsets = std::move(newOffsets);
    entries = std::move(newEntries);
}
