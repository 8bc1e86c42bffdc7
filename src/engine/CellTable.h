#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class MSample;

// A group's key-by-velocity lookup: for every key 0..127 and velocity 0..127
// the samples whose key and velocity ranges hold both, in sample-list order.
// Stored compactly as one list of samples with an offset per cell.
class CellTable
{
public:
    static constexpr int kKeys = 128;
    static constexpr int kVelocities = 128;

    CellTable();

    void rebuild(const std::vector<std::unique_ptr<MSample>>& samples);

    // Empty for keys or velocities outside 0..127.
    std::span<MSample* const> cell(int key, int velocity) const
    {
        if (key < 0 || key >= kKeys || velocity < 0 || velocity >= kVelocities)
            return {};
        const size_t index = static_cast<size_t>(key * kVelocities + velocity);
        return { entries.data() + offsets[index], entries.data() + offsets[index + 1] };
    }

private:
    std::vector<uint32_t> offsets; // kKeys * kVelocities + 1
    std::vector<MSample*> entries;
};
