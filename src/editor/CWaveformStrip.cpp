#include "editor/CWaveformStrip.h"

#include "editor/CDocumentEdits.h"
#include "engine/LoopAudition.h"
#include "model/CrossfadedSample.h"
#include "model/LoopCrossfade.h"
#include "model/MInstrument.h"
#include "model/DocumentEdit.h"
#include "model/ParameterBlocks.h"
#include "params/description/ParameterDescription.h"
#include "model/SampleAudioRead.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far the loop tools look from the points they start from.
constexpr int64_t kSnapSearchFrames = 2048;
constexpr int64_t kLoopSearchFrames = 4096;
constexpr size_t kCandidates = 8;
// A found loop must beat the current one by this much to be proposed.
constexpr double kWorthProposingDb = 0.1;
constexpr double kDefaultFadeMs = 20.0;
constexpr int kButtonRow = 26;
constexpr int kInsetWidth = 180;

const juce::String kNotLoopedMessage = "The sample does not loop: choose \"Loop Until End\" as its Loop Mode.";

unsigned effectsOf(MarkerKind kind)
{
    switch (kind)
    {
    case MarkerKind::start:
        return parameterField(&SampleParams::sampleStart).effects;
    case MarkerKind::end:
        return parameterField(&SampleParams::sampleEnd).effects;
    case MarkerKind::loopStart:
        return parameterField(&SampleParams::loopStart).effects;
    case MarkerKind::loopEnd:
        break;
    }
    return parameterField(&SampleParams::loopEnd).effects;
}

const char* editNameOf(MarkerKind kind)
{
    switch (kind)
    {
    case MarkerKind::start:
        return "Move Sample Start";
    case MarkerKind::end:
        return "Move Sample End";
    case MarkerKind::loopStart:
        return "Move Loop Start";
    case MarkerKind::loopEnd:
        break;
    }
    return "Move Loop End";
}

unsigned loopEffects()
{
    return effectsOf(MarkerKind::loopStart) | effectsOf(MarkerKind::loopEnd);
}
} // namespace

CWaveformStrip::CWaveformStrip(MInstrument& instrumentToShow, CDocumentEdits& documentEdits, LoopAudition& loopAudition)
    : instrument(instrumentToShow), edits(documentEdits), audition(loopAudition)
{
    for (auto* component : std::initializer_list<juce::Component*> { &view, &seamInset, &playButton, &snapButton, &findButton,
                                                                     &crossfadeButton, &acceptButton, &rejectButton, &status })
        addAndMakeVisible(component);
    playButton.setClickingTogglesState(true);
    playButton.onClick = [this] { toggleAudition(); };
    snapButton.onClick = [this] { snapToZeroCrossing(); };
    findButton.onClick = [this] { findBetterLoop(); };
    crossfadeButton.onClick = [this] { crossfadeLoop(); };
    acceptButton.onClick = [this] { acceptProposal(); };
    rejectButton.onClick = [this] { rejectProposal(); };
    status.setFont(juce::Font(13.0f));
    status.setJustificationType(juce::Justification::centredLeft);

    view.onDragStarted = [this](MarkerKind kind) { edits.beginGesture(editNameOf(kind)); };
    view.onDragged = [this](MarkerKind kind, int64_t frame) { moveMarker(kind, frame); };
    view.onDragEnded = [this] { edits.endGesture(); };
    view.setMessage("Select one sample to see its waveform.");
    updateButtons();
}

CWaveformStrip::~CWaveformStrip()
{
    audition.stop();
    if (edits.isInGesture())
        edits.endGesture();
    worker.removeAllJobs(true, 10000);
}

bool CWaveformStrip::sampleIsShown(const MSample* candidate) const
{
    return candidate != nullptr && candidate == sample;
}

void CWaveformStrip::showSample(MSample* newSample)
{
    if (newSample != sample)
    {
        rejectProposal();
        audition.stop();
        playButton.setToggleState(false, juce::dontSendNotification);
    }
    sample = newSample;
    if (sample == nullptr)
    {
        pathWanted.clear();
        waveform.reset();
        view.setWaveform(nullptr);
        view.setMessage("Select one sample to see its waveform.");
        seamInset.setLoop(nullptr, std::nullopt);
        setStatus({});
        updateButtons();
        return;
    }
    const std::string path = loadedAudioPath(*sample);
    if (path != pathWanted)
        readWaveform(path);
    refreshMarkers();
}

void CWaveformStrip::readWaveform(const std::string& path)
{
    pathWanted = path;
    waveform.reset();
    view.setWaveform(nullptr);
    view.setMessage("Reading the waveform...");
    ++readsPending;
    juce::Component::SafePointer<CWaveformStrip> strip(this);
    worker.addJob([strip, path] {
        std::string error;
        auto result = readSampleWaveform(path, error);
        juce::MessageManager::callAsync([strip, path, result, error] {
            if (strip != nullptr)
                strip->waveformRead(path, result, juce::String::fromUTF8(error.c_str()));
        });
    });
}

void CWaveformStrip::waveformRead(const std::string& path, std::shared_ptr<const SampleWaveform> result,
                                  const juce::String& error)
{
    --readsPending;
    if (sample == nullptr || path != pathWanted)
        return; // another sample was chosen meanwhile; its read follows
    if (result == nullptr)
    {
        view.setMessage("The waveform cannot be shown: " + error + ".");
        updateButtons();
        return;
    }
    waveform = std::move(result);
    view.setWaveform(waveform);
    refreshMarkers();
}

SampleMarkers CWaveformStrip::markersOfSample() const
{
    const SampleParams& p = sample->params;
    return { static_cast<int64_t>(p.sampleStart), static_cast<int64_t>(p.sampleEnd), static_cast<int64_t>(p.loopStart),
             static_cast<int64_t>(p.loopEnd), p.loopMode == kLoopUntilEnd };
}

std::optional<LoopPoints> CWaveformStrip::currentLoop() const
{
    if (sample == nullptr || sample->params.loopMode != kLoopUntilEnd)
        return std::nullopt;
    return LoopPoints { static_cast<int64_t>(sample->params.loopStart), static_cast<int64_t>(sample->params.loopEnd) };
}

void CWaveformStrip::refreshMarkers()
{
    if (sample == nullptr)
        return;
    view.setMarkers(markersOfSample());
    const auto loop = currentLoop();
    seamInset.setLoop(waveform != nullptr ? waveform->audio : nullptr, loop);
    if (loop && audition.isPlaying())
        audition.setLoop(*loop);
    updateButtons();
}

void CWaveformStrip::moveMarker(MarkerKind kind, int64_t frame)
{
    if (sample == nullptr || waveform == nullptr)
        return;
    const auto last = static_cast<uint64_t>(waveform->audio->frames() - 1);
    auto to = static_cast<uint64_t>(std::max<int64_t>(frame, 0));
    edits.changeSample(
        *sample,
        [kind, to, last](SampleParams& p) {
            // A marker stops at its partner: the start before the end, the
            // loop at least two frames long.
            switch (kind)
            {
            case MarkerKind::start:
                p.sampleStart = std::min(to, p.sampleEnd);
                break;
            case MarkerKind::end:
                p.sampleEnd = std::clamp(to, p.sampleStart, last);
                break;
            case MarkerKind::loopStart:
                p.loopStart = std::min(to, p.loopEnd > 0 ? p.loopEnd - 1 : 0);
                break;
            case MarkerKind::loopEnd:
                p.loopEnd = std::clamp(to, p.loopStart + 1, std::max(last, p.loopStart + 1));
                break;
            }
        },
        effectsOf(kind), editNameOf(kind));
}

//==============================================================================
// The loop tools

bool CWaveformStrip::canUseLoopTools() const
{
    const auto loop = currentLoop();
    return loop && waveform != nullptr && isMeasurableLoop(*waveform->audio, *loop) && !crossfading;
}

void CWaveformStrip::propose(LoopPoints loop, const juce::String& what)
{
    proposal = loop;
    proposalName = what;
    view.setProposedLoop(loop);
    updateButtons();
}

void CWaveformStrip::snapToZeroCrossing()
{
    if (!canUseLoopTools())
    {
        setStatus(kNotLoopedMessage);
        return;
    }
    const auto loop = *currentLoop();
    const auto snapped = snapToZeroCrossings(*waveform->audio, loop, kSnapSearchFrames);
    if (snapped == loop)
    {
        setStatus("The loop points already lie on rising zero crossings.");
        return;
    }
    const auto before = measureSeam(*waveform->audio, loop).score();
    const auto after = measureSeam(*waveform->audio, snapped).score();
    setStatus("Zero crossings: loop " + juce::String(snapped.start) + " to " + juce::String(snapped.end) + ", seam " +
              juce::String(before, 1) + " dB to " + juce::String(after, 1) + " dB. Accept or reject.");
    propose(snapped, "Snap to Zero Crossing");
}

void CWaveformStrip::findBetterLoop()
{
    if (!canUseLoopTools())
    {
        setStatus(kNotLoopedMessage);
        return;
    }
    const auto loop = *currentLoop();
    const double now = measureSeam(*waveform->audio, loop).score();
    const auto candidates = rankLoopEnds(*waveform->audio, loop, kLoopSearchFrames, kCandidates);
    const auto better = std::find_if(candidates.begin(), candidates.end(), [&](const LoopCandidate& c) {
        return c.loop != loop && c.seam.score() < now - kWorthProposingDb;
    });
    if (better == candidates.end())
    {
        setStatus("No better loop end near this one (seam " + juce::String(now, 1) + " dB).");
        return;
    }
    setStatus("Better loop end: " + juce::String(better->loop.end) + " (moves " +
              juce::String(better->loop.end - loop.end) + " frames), seam " + juce::String(now, 1) + " dB to " +
              juce::String(better->seam.score(), 1) + " dB. Accept or reject.");
    propose(better->loop, "Find Better Loop");
}

void CWaveformStrip::acceptProposal()
{
    if (!proposal || sample == nullptr)
        return;
    const LoopPoints loop = *proposal;
    rejectProposal();
    edits.changeSample(
        *sample,
        [loop](SampleParams& p) {
            p.loopStart = static_cast<uint64_t>(loop.start);
            p.loopEnd = static_cast<uint64_t>(loop.end);
        },
        loopEffects(), proposalName);
    setStatus({});
}

void CWaveformStrip::rejectProposal()
{
    if (!proposal)
        return;
    proposal.reset();
    view.setProposedLoop(std::nullopt);
    setStatus({});
    updateButtons();
}

void CWaveformStrip::crossfadeLoop()
{
    if (!canUseLoopTools())
    {
        setStatus(kNotLoopedMessage);
        return;
    }
    auto* window = new juce::AlertWindow("Crossfade Loop",
                                         "Writes a copy of the sample's file beside it with the end of the loop "
                                         "faded into the audio before its start, and plays the copy instead. "
                                         "The file itself is not changed.",
                                         juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor("length", juce::String(kDefaultFadeMs), "Crossfade length (ms):");
    window->addButton("Crossfade", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    juce::Component::SafePointer<CWaveformStrip> strip(this);
    window->enterModalState(true, juce::ModalCallbackFunction::create([strip, window](int result) {
                                if (strip != nullptr && result == 1)
                                    strip->crossfadeLoop(window->getTextEditorContents("length").getDoubleValue());
                            }),
                            true);
}

void CWaveformStrip::crossfadeLoop(double fadeMilliseconds)
{
    if (!canUseLoopTools())
    {
        setStatus(kNotLoopedMessage);
        return;
    }
    const auto fadeFrames = static_cast<int64_t>(std::llround(fadeMilliseconds * waveform->sampleRate / 1000.0));
    if (fadeFrames < 1)
    {
        setStatus("Give the crossfade a length of at least one frame.");
        return;
    }
    rejectProposal();
    crossfading = true;
    updateButtons();
    setStatus("Writing the crossfaded copy...");
    MSample* source = sample;
    const SampleParams params = sample->params;
    const std::string path = loadedAudioPath(*sample);
    juce::Component::SafePointer<CWaveformStrip> strip(this);
    MInstrument* owner = &instrument;
    worker.addJob([strip, owner, source, params, path, fadeFrames] {
        std::string error;
        // Shared, so that the message thread's callback can take it over.
        auto copy = std::make_shared<std::unique_ptr<MSample>>(
            makeCrossfadedSample(*owner, params, path, fadeFrames, error));
        juce::MessageManager::callAsync([strip, source, copy, error] {
            if (strip != nullptr)
                strip->crossfadeWritten(source, std::move(*copy), juce::String::fromUTF8(error.c_str()));
        });
    });
}

void CWaveformStrip::crossfadeWritten(MSample* source, std::unique_ptr<MSample> copy, const juce::String& error)
{
    crossfading = false;
    if (copy == nullptr)
        setStatus("The loop cannot be crossfaded: " + error + ".");
    else if (!sampleIsShown(source))
        setStatus("The crossfaded copy was written to " + juce::String::fromUTF8(copy->storedPath.c_str()) +
                  ", but its sample is no longer selected; it was left unchanged.");
    else
    {
        const auto written = juce::String::fromUTF8(copy->storedPath.c_str());
        // The copy takes the sample's place in one undoable step.
        edits.perform(makeReplaceSampleEdit(*source, std::move(copy)), "Crossfade Loop");
        setStatus("The sample now plays " + written + ".");
    }
    updateButtons();
}

//==============================================================================
// Audition

void CWaveformStrip::toggleAudition()
{
    if (audition.isPlaying())
        audition.stop();
    else
        updateAudition();
    playButton.setToggleState(audition.isPlaying(), juce::dontSendNotification);
}

void CWaveformStrip::updateAudition()
{
    const auto loop = currentLoop();
    if (!loop || waveform == nullptr || !audition.play(waveform->audio, waveform->sampleRate, *loop))
        setStatus(kNotLoopedMessage);
}

//==============================================================================

void CWaveformStrip::setStatus(const juce::String& text)
{
    statusText = text;
    status.setText(text, juce::dontSendNotification);
    status.setTooltip(text);
}

void CWaveformStrip::updateButtons()
{
    const bool tools = canUseLoopTools();
    for (auto* button : { &snapButton, &findButton, &crossfadeButton })
        button->setEnabled(tools && !proposal);
    playButton.setEnabled(tools || audition.isPlaying());
    acceptButton.setVisible(proposal.has_value());
    rejectButton.setVisible(proposal.has_value());
}

void CWaveformStrip::resized()
{
    auto area = getLocalBounds();
    auto row = area.removeFromTop(kButtonRow).reduced(0, 2);
    for (auto* button : { &playButton, &snapButton, &findButton, &crossfadeButton })
    {
        button->setBounds(row.removeFromLeft(button->getBestWidthForHeight(row.getHeight()) + 16));
        row.removeFromLeft(4);
    }
    rejectButton.setBounds(row.removeFromRight(70));
    row.removeFromRight(4);
    acceptButton.setBounds(row.removeFromRight(70));
    status.setBounds(row);
    seamInset.setBounds(area.removeFromRight(kInsetWidth));
    area.removeFromRight(4);
    view.setBounds(area);
}

void CWaveformStrip::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId).darker(0.05f));
}
