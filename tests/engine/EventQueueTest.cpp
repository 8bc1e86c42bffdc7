/*
 * Fills and drains the queue on one thread, then runs three producers against one consumer, and
 * checks how an event's status byte is classified. Both queue tests number their events in
 * frameOffset, so a lost, repeated or reordered event shows as a wrong number.
 */
#include "engine/EventQueue.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

TEST(EventQueue, KeepsArrivalOrderAndRefusesWhenFull)
{
    auto queue = std::make_unique<EventQueue>();
    for (size_t i = 0; i < EventQueue::capacity; ++i)
    {
        EngineEvent e;
        e.frameOffset = static_cast<uint32_t>(i);
        ASSERT_TRUE(queue->push(e));
    }
    // The refusal comes exactly at capacity, and the pops below show that it left the queued
    // events untouched.
    EXPECT_FALSE(queue->push(EngineEvent {}));
    EngineEvent e;
    for (size_t i = 0; i < EventQueue::capacity; ++i)
    {
        ASSERT_TRUE(queue->pop(e));
        EXPECT_EQ(e.frameOffset, i);
    }
    EXPECT_FALSE(queue->pop(e));
    EXPECT_TRUE(queue->push(EngineEvent {})); // room again after draining
}

// Several producers push at once while the consumer drains: every event
// arrives exactly once and each producer's events stay in order.
TEST(EventQueue, ManyProducersOneConsumer)
{
    auto queue = std::make_unique<EventQueue>();
    constexpr int kProducers = 3;
    constexpr int kPerProducer = 20000;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&queue, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    EngineEvent e;
                    // The status carries the producer's number here, not a MIDI message, so the
                    // consumer can keep a separate count for each producer.
                    e.status = static_cast<uint8_t>(p);
                    e.frameOffset = static_cast<uint32_t>(i);
                    // A full queue refuses the event without waiting, so the producer retries
                    // until the consumer has made room.
                    while (!queue->push(e))
                        std::this_thread::yield();
                }
            });
    std::vector<int> next(kProducers, 0);
    int received = 0;
    EngineEvent e;
    while (received < kProducers * kPerProducer)
    {
        if (!queue->pop(e))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_LT(e.status, kProducers);
        // Expecting precisely the next number rules out gaps and duplicates as well as reordering.
        ASSERT_EQ(static_cast<int>(e.frameOffset), next[e.status]);
        ++next[e.status];
        ++received;
    }
    for (auto& t : producers)
        t.join();
    EXPECT_FALSE(queue->pop(e));
}

TEST(EngineEvent, NoteOnWithVelocityZeroIsANoteOff)
{
    EngineEvent e;
    // A note-on whose low four bits give channel 3, counted from 0. Only the velocity in data2
    // decides between on and off.
    e.status = 0x93;
    e.data2 = 0;
    EXPECT_TRUE(e.isNoteOff());
    EXPECT_FALSE(e.isNoteOn());
    EXPECT_EQ(e.channel(), 3);
    e.data2 = 1;
    EXPECT_TRUE(e.isNoteOn());
}
