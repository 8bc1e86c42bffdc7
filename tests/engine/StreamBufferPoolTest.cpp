/*
 * Checks that the pool's buffers are 64-byte aligned, do not overlap and can be written to their
 * last byte, and that a size too large to compute throws.
 */
#include "engine/StreamBufferPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(StreamBufferPool, BuffersAreAlignedDisjointAndWhollyWritable)
{
    // Sizes that are not a multiple of the alignment, one buffer and many.
    for (const size_t bytes : { size_t { 1 }, size_t { 1000 }, size_t { 176400 } })
        for (const size_t count : { size_t { 1 }, size_t { 7 } })
        {
            StreamBufferPool pool(count, bytes);
            ASSERT_EQ(pool.count(), count);
            for (size_t i = 0; i < count; ++i)
            {
                auto* p = static_cast<unsigned char*>(pool.buffer(i));
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << bytes << " x " << count;
                if (i + 1 < count)
                {
                    // For 1000 bytes the next aligned start is at least 1024 bytes further on.
                    EXPECT_GE(static_cast<unsigned char*>(pool.buffer(i + 1)) - p, static_cast<ptrdiff_t>(bytes));
                }
                // Each buffer gets its own number. The second pass runs after all are filled, so
                // an overlap shows as a neighbour's number in the last byte.
                std::memset(p, static_cast<int>(i + 1), bytes); // out-of-block writes are caught by ASan
            }
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(static_cast<unsigned char*>(pool.buffer(i))[bytes - 1], static_cast<unsigned char>(i + 1));
        }
}

TEST(StreamBufferPool, AnImpossibleSizeIsRefused)
{
    // The product is 2^80; in a 64-bit size_t it would wrap to 0.
    EXPECT_THROW(StreamBufferPool(size_t { 1 } << 40, size_t { 1 } << 40), std::bad_alloc);
}
