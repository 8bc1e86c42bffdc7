#pragma once

#include <cstddef>

// The stream buffers of a pool of streaming voices, in one block. The block
// is not touched when it is made: its pages become resident when the disk
// thread first fills a buffer, so voices that never play cost no memory, and
// on Linux the block is offered huge pages, so that the first fills of a
// large pool take a few hundred page faults instead of tens of thousands.
class StreamBufferPool
{
public:
    // count buffers of bytesPerBuffer bytes each, every one 64-byte aligned.
    // Throws std::bad_alloc when the block cannot be had.
    StreamBufferPool(size_t count, size_t bytesPerBuffer);
    ~StreamBufferPool();
    StreamBufferPool(const StreamBufferPool&) = delete;
    StreamBufferPool& operator=(const StreamBufferPool&) = delete;

    // Buffer index (0 <= index < count); its contents are undefined until
    // written.
    void* buffer(size_t index) const;
    size_t count() const { return buffers; }

private:
    void* block = nullptr;
    size_t buffers = 0;
    size_t stride = 0;
};
