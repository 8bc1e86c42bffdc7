#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class MSample;

// A group's key-by-velocity lookup: for every key 0..127 and velocity 0..127
// the samples whose key and velocity ranges hold both, in sample-list order.
// Stored compactly as one list of samples with an offset per cell; a table
// without samples holds no storage at all, so empty groups cost next to nothing.
class CellTable
{
public:
    static constexpr int kKeys = 128;
    static constexpr int kVelocities = 128;

    void rebuild(const std::vector<std::unique_ptr<MSample>>& samples);

    // Empty for keys or velocities outside 0..127.
    std::span<MSample* const> cell(int key, int velocity) const
    {
        if (offsets.empty() || key < 0 || key >= kKeys || velocity < 0 || velocity >= kVelocities)
            return {};
        const size_t index = static_cast<size_t>(key * kVelocities + velocity);
        return { entries.data() + offsets[index], entries.data() + offsets[index + 1] };
    }

    // How often the table was rebuilt, and the bytes it holds: a load rebuilds
    // each group's table once, and an empty table holds none.
    uint64_t rebuildCount() const { return rebuilds; }
    size_t bytesHeld() const
    {
        return offsets.capacity() * sizeof(uint32_t) + entries.capacity() * sizeof(MSample*);
    }

private:
    std::vector<uint32_t> offsets; // kKeys * kVelocities + 1, or none when no cell holds a sample
    std::vector<MSample*> entries;
    uint64_t rebuilds = 0;
};
