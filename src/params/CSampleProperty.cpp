#include "params/CSampleProperty.h"

#include "editor/CDocumentEdits.h"
#include "editor/EditorMessages.h"
#include "files/MSoundFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SampleAudioRead.h"

namespace
{
// A sample loaded from file that keeps old's settings and takes the new
// file's length and loop points, as a replaced source does.
std::unique_ptr<MSample> replacementFor(MInstrument& instrument, const MSample& old, const juce::File& file)
{
    auto replacement = std::make_unique<MSample>(&instrument, fromNativePath(file.getFullPathName().toStdString()));
    if (!replacement->loaded)
        return nullptr;
    // The three positions must be read from the loaded sample before its params are overwritten.
    // sampleStart still comes from the old sample, so a start of 50000 with a 30000-frame file
    // lies past the end, which is why clampRegion runs last.
    SampleParams kept = old.params;
    kept.sampleEnd = replacement->params.sampleEnd;
    kept.loopStart = replacement->params.loopStart;
    kept.loopEnd = replacement->params.loopEnd;
    replacement->params = kept;
    replacement->clampRegion();
    return replacement;
}
} // namespace

CSampleProperty::CSampleProperty(CDocumentEdits& e, MInstrument& i, std::vector<MSample*> s)
    : juce::ButtonPropertyComponent("File", false), edits(e), instrument(i), samples(std::move(s))
{
    refresh();
}

juce::String CSampleProperty::getButtonText() const
{
    juce::String text;
    // find_last_of gives npos when the stored path has no backslash, and npos + 1 wraps to 0, so
    // the whole path is shown. Two samples read as "kick.wav;snare.wav;".
    for (const MSample* sample : samples)
    {
        // A sample whose file is missing shows the name it was stored with.
        const std::string name = sample->source != nullptr
                                     ? sample->source->fileName()
                                     : sample->storedPath.substr(sample->storedPath.find_last_of('\\') + 1);
        text << fromUtf8(name) << ";";
    }
    return text;
}

void CSampleProperty::buttonClicked()
{
    // Needs at least one sample; the panel builds this row only for a non-empty selection.
    const MSample* first = samples.front();
    const std::string path = loadedAudioPath(*first);
    juce::FileChooser chooser("replace sample file", juce::File(juce::String::fromUTF8(toNativePath(path).c_str())),
                              "*.wav");
    if (chooser.browseForMultipleFilesToOpen())
        replaceFiles(chooser.getResults());
}

bool CSampleProperty::replaceFiles(const juce::Array<juce::File>& files)
{
    if (files.size() != static_cast<int>(samples.size()))
        return false;
    std::vector<std::unique_ptr<MSample>> replacements;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const juce::File& file = files.getReference(static_cast<int>(i));
        replacements.push_back(replacementFor(instrument, *samples[i], file));
        if (replacements.back() == nullptr)
        {
            showEditorMessage("Unable to load sample:\n" + file.getFullPathName(), this);
            return false;
        }
    }
    // A replacement may rebuild the panel and with it this row: what the
    // steps need is taken out of the row first.
    CDocumentEdits& history = edits;
    const std::vector<MSample*> replaced = samples;
    juce::Component::SafePointer<CSampleProperty> self(this);
    // A gesture that is already open belongs to the caller, so it is neither restarted nor ended
    // here.
    const bool ownStep = !history.isInGesture();
    if (ownStep)
        history.beginGesture("Replace Sample File");
    for (size_t i = 0; i < replaced.size(); ++i)
    {
        // Taken before the move below empties the unique_ptr.
        MSample* replacement = replacements[i].get();
        history.perform(makeReplaceSampleEdit(*replaced[i], std::move(replacements[i])), "Replace Sample File");
        if (self != nullptr)
            samples[i] = replacement;
    }
    if (ownStep)
        history.endGesture();
    if (self != nullptr)
        refresh();
    return true;
}
