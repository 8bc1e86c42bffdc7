#pragma once

#include "engine/FrameContext.h"
#include "model/ParameterBlocks.h"
#include "model/Realtime.h"

#include <cstdint>

class MInstrument;
class MSample;

// One voice of the instrument's pool. It plays one sample at a time: reads it
// with the chosen interpolator, follows its loop, applies the envelope, the
// smoothed gains and the playback step, and mixes itself into the output pair
// of its sample's group. A disk-streaming voice derives from it and supplies
// its own frame reading.
class MVoice
{
public:
    explicit MVoice(MInstrument& owner);
    virtual ~MVoice();

    MVoice(const MVoice&) = delete;
    MVoice& operator=(const MVoice&) = delete;

    // Starts a note; false when the voice is waiting for its stolen note to
    // fade and the note was parked as the pending note.
    virtual bool start(MSample* newSample, uint8_t key, uint8_t velocity, uint8_t tag);
    virtual MSample* sample() const { return playingSample; }
    virtual bool isPlaying() const { return playing; }
    virtual bool isReleasing() const { return releasing; }
    virtual void release();
    virtual void kill();
    virtual void stop();
    virtual void steal();
    virtual void cancelPending();
    virtual uint8_t note() const { return currentKey; }
    virtual uint8_t channelTag() const { return tag; }
    virtual double startTime() const { return allocationTime; }
    virtual void setStartTime(double milliseconds) { allocationTime = milliseconds; }
    virtual bool isHeldBySustain() const { return heldBySustain; }
    virtual void setHeldBySustain(bool held) { heldBySustain = held; }
    virtual bool isPendingFor(uint8_t key, uint8_t channelTagToMatch) const;
    // The interpolated frame at a play position, as the voice's reader reads
    // it frame by frame (the block path reads the same values).
    virtual void readInterpolated(double position, float& left, float& right);

    // Renders the stretch of frames described by context and mixes it into
    // the output: the voice's one render path (VoiceBlock.h), block by block.
    virtual void renderFrames(const FrameContext& context) VORLA_NONBLOCKING;

    // Playback step from the base step, the bend ratio, the glide ratio and
    // the LFO pitch ratio.
    void recomputeStep(float bend, float pitchModulation) { step = baseStep * bend * glideCurrent * pitchModulation; }

    // A free voice drops its reference to the sample it last played, so that
    // nothing can reach a sample that is about to be freed.
    void forgetSampleWhenFree()
    {
        if (!playing)
            playingSample = nullptr;
    }

    // State read by the engine and by tests.
    bool hasPendingNote() const { return stealPending && pendingSample != nullptr; }
    bool isStealPending() const { return stealPending; }
    bool isFastRelease() const { return fastRelease; }
    bool isInAttack() const { return inAttack; }
    const MSample* pendingNoteSample() const { return pendingSample; }
    double playPosition() const { return position; }
    double playbackStep() const { return step; }
    float envelopeLevel() const { return level; }
    float velocityGainValue() const { return velocityGain; }
    float glideRatio() const { return glideCurrent; }
    float glideTargetRatio() const { return glideTarget; }
    double leftGain() const { return currentLeftGain; }
    double rightGain() const { return currentRightGain; }

protected:
    // The block path for one reader (any source, format and channels) and
    // interpolator: renders from frame on and returns where it stopped, at
    // the end of the stretch or just after a frame that stopped the voice
    // (a note started by the stop needs its own reader).
    template <int Quality, typename Reader>
    int renderBlock(const Reader& reader, const FrameContext& context, int frame) VORLA_NONBLOCKING;
    // Renders the stretch with the reader readerFor.template operator()<T,
    // Channels>() gives for the playing sample (empty when there is nothing
    // to read): the one dispatch of format, channels and interpolator.
    template <typename ReaderFor> void renderVoice(const FrameContext& context, ReaderFor readerFor);
    // readInterpolated through such a reader.
    template <typename ReaderFor> void readAt(double position, float& left, float& right, ReaderFor readerFor);
    // The steps after frames frame .. frame + n - 1 (and the glide ratios
    // while gliding) into scratch.
    void fillSteps(const FrameContext& context, int frame, int n, VoiceScratch& scratch) const;
    // The frame on which a note waiting for this voice started, after the
    // release of the note before it ended: the new note's gains, glide, step
    // and position move by one frame; it does not sound yet.
    void skipStartedFrame(const FrameContext& context, int frame);
    // Called when the play position wraps from the loop end into the loop,
    // with the number of loop lengths it went back (more than one when a
    // step is longer than the loop).
    virtual void loopWrapped(int64_t) { wrappedLoop = true; }
    // One frame into the output pair of the playing sample's group.
    void mixFrame(const FrameContext& context, int frame, float left, float right);

    MInstrument& instrument;
    MSample* playingSample = nullptr;

    bool playing = false;
    bool releasing = false;
    bool inAttack = false;
    bool heldBySustain = false;
    bool stealPending = false;
    bool fastRelease = false;

    MSample* pendingSample = nullptr;
    uint8_t pendingKey = 0;
    uint8_t pendingVelocity = 0;
    uint8_t pendingTag = 0;

    uint8_t currentKey = 0;
    uint8_t startKey = 0;
    uint8_t tag = 0;
    double allocationTime = 0.0;
    float velocityGain = 1.0f;
    double currentLeftGain = 0.0;
    double currentRightGain = 0.0;
    double baseStep = 1.0;
    double step = 1.0;
    float glideCurrent = 1.0f;
    float glideTarget = 1.0f;
    float glideStep = 0.0f;
    float glideTime = 0.0f;
    double position = 0.0;
    float level = 0.0f;
    // The note has wrapped at its loop end at least once: a memory read
    // before the loop's start then meets the loop's end, as in the stream.
    bool wrappedLoop = false;

    bool monoSource = false;
    bool diskStreaming = false;
    bool sixteenBit = true;
    int32_t bufferSize = 0;
    int32_t interpolation = kResampleOptimal;
};
