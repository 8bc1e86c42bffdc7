#include "engine/StreamBufferPool.h"

#include <cassert>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
constexpr size_t kBufferAlignment = 64;
constexpr size_t kHugePage = size_t { 2 } << 20;

size_t roundUp(size_t value, size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}
} // namespace

StreamBufferPool::StreamBufferPool(size_t count, size_t bytesPerBuffer)
    : buffers(count), stride(roundUp(bytesPerBuffer > 0 ? bytesPerBuffer : 1, kBufferAlignment))
{
    if (count == 0)
        return;
    if (stride > (static_cast<size_t>(-1) - kHugePage) / count)
        throw std::bad_alloc();
    // Aligned to a huge page and a whole number of them, so that all of the
    // block can be backed by huge pages. A block this large comes straight
    // from the kernel as zero pages that are not resident yet.
    const size_t size = roundUp(stride * count, kHugePage);
    block = std::aligned_alloc(kHugePage, size);
    if (block == nullptr)
        throw std::bad_alloc();
#if defined(__linux__)
    // Only advice: without huge pages the block works the same.
    madvise(block, size, MADV_HUGEPAGE);
#endif
}

StreamBufferPool::~StreamBufferPool()
{
    std::free(block);
}

void* StreamBufferPool::buffer(size_t index) const
{
    assert(index < buffers);
    return static_cast<char*>(block) + index * stride;
}
