#pragma once

#include "engine/EngineEvent.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A bounded multi-producer, single-consumer queue of events. Producers (the
// MIDI input thread, the message thread, the audio thread for controller 121)
// never block each other for long: each claims a slot with one compare-and-swap
// and publishes it through the slot's sequence number. The audio thread pops
// without locking. A full queue refuses the event instead of waiting.
class EventQueue
{
public:
    static constexpr size_t capacity = 4096;

    EventQueue()
    {
        for (size_t i = 0; i < capacity; ++i)
            slots[i].sequence.store(i, std::memory_order_relaxed);
    }

    bool push(const EngineEvent& event)
    {
        size_t position = enqueuePosition.load(std::memory_order_relaxed);
        for (;;)
        {
            Slot& slot = slots[position & mask];
            const size_t sequence = slot.sequence.load(std::memory_order_acquire);
            const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
            if (difference == 0)
            {
                if (enqueuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                {
                    slot.event = event;
                    slot.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false; // full
            }
            else
            {
                position = enqueuePosition.load(std::memory_order_relaxed);
            }
        }
    }

    // Consumer side only (the audio thread).
    bool pop(EngineEvent& event)
    {
        Slot& slot = slots[dequeuePosition & mask];
        const size_t sequence = slot.sequence.load(std::memory_order_acquire);
        if (sequence != dequeuePosition + 1)
            return false; // empty, or the producer has not finished writing
        event = slot.event;
        slot.sequence.store(dequeuePosition + capacity, std::memory_order_release);
        ++dequeuePosition;
        return true;
    }

private:
    static_assert((capacity & (capacity - 1)) == 0, "capacity must be a power of two");
    static constexpr size_t mask = capacity - 1;

    struct Slot
    {
        std::atomic<size_t> sequence { 0 };
        EngineEvent event;
    };

    std::array<Slot, capacity> slots;
    alignas(64) std::atomic<size_t> enqueuePosition { 0 };
    alignas(64) size_t dequeuePosition = 0;
};
