#include "engine/LoopAudition.h"

#include <algorithm>
#include <thread>

namespace
{
bool fitsInside(const AudioFrames& audio, LoopPoints loop)
{
    return loop.start >= 0 && loop.start < loop.end && loop.end < audio.frames() &&
           loop.end <= static_cast<int64_t>(UINT32_MAX);
}

LoopPoints unpack(uint64_t word)
{
    return { static_cast<int64_t>(word >> 32), static_cast<int64_t>(word & 0xFFFFFFFFu) };
}
} // namespace

LoopAudition::~LoopAudition()
{
    releaseAudio();
}

uint64_t LoopAudition::pack(LoopPoints loop)
{
    // One word, so the audio thread never reads a start of one loop with the
    // end of another.
    return (static_cast<uint64_t>(loop.start) << 32) | static_cast<uint64_t>(loop.end);
}

void LoopAudition::releaseAudio()
{
    // The audio thread says it reads before it looks at the pointer, and this
    // thread clears the pointer before it looks at the flag: one of the two
    // always sees the other (sequentially consistent order).
    audio.store(nullptr);
    while (reading.load())
        std::this_thread::yield();
    playing.store(false);
    held.reset();
}

bool LoopAudition::play(std::shared_ptr<const AudioFrames> newAudio, double rate, LoopPoints loop)
{
    if (newAudio == nullptr || !fitsInside(*newAudio, loop) || rate <= 0.0)
        return false;
    releaseAudio();
    held = std::move(newAudio);
    fileRate.store(rate);
    loopWord.store(pack(loop));
    stopRequested.store(false);
    restart.store(true);
    playing.store(true);
    audio.store(held.get());
    return true;
}

void LoopAudition::setLoop(LoopPoints loop)
{
    if (held != nullptr && fitsInside(*held, loop))
        loopWord.store(pack(loop));
}

void LoopAudition::stop()
{
    stopRequested.store(true);
}

void LoopAudition::addTo(float* const* outputs, int numOutputs, int numFrames)
{
    reading.store(true);
    const AudioFrames* source = audio.load();
    if (source == nullptr || numOutputs < 1)
    {
        reading.store(false);
        return;
    }
    if (restart.exchange(false))
    {
        position = static_cast<double>(unpack(loopWord.load()).start);
        fade = 0;
    }
    const LoopPoints loop = unpack(loopWord.load());
    const double step = fileRate.load() / outputRate.load();
    const bool stopping = stopRequested.load();
    if (position < static_cast<double>(loop.start) || position >= static_cast<double>(loop.end + 1))
        position = static_cast<double>(loop.start);

    const int channels = std::min(source->channels, 2);
    const double loopLength = static_cast<double>(loop.end - loop.start + 1);
    for (int i = 0; i < numFrames; ++i)
    {
        if (stopping)
        {
            if (fade <= 0)
            {
                // Faded out: the message thread may take the audio back.
                audio.store(nullptr);
                break;
            }
            --fade;
        }
        else if (fade < kFadeFrames)
            ++fade;
        const float level = static_cast<float>(fade) / static_cast<float>(kFadeFrames);

        const auto frame = static_cast<int64_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(frame));
        const int64_t next = frame >= loop.end ? loop.start : frame + 1; // the wrap is part of what is heard
        float left = 0.0f;
        float right = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            const float a = source->at(frame, c);
            const float value = a + (source->at(next, c) - a) * fraction;
            (c == 0 ? left : right) = value * level;
        }
        if (channels == 1)
            right = left;
        if (numOutputs == 1)
            outputs[0][i] += 0.5f * (left + right);
        else
        {
            outputs[0][i] += left;
            outputs[1][i] += right;
        }
        position += step;
        while (position >= static_cast<double>(loop.end + 1))
            position -= loopLength;
    }
    reading.store(false);
}
