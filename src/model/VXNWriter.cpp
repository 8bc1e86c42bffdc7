#include "model/VXNWriter.h"

#include "files/MSoundFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SafeFileWriter.h"
#include "model/VXNFormat.h"

#include <set>

namespace
{
// Sets busy for the duration of a write and restores what it was. setBusy
// waits for the block being rendered and for a buffer fill under way, which
// may be reading the same sample sources the write reads.
class BusyScope
{
public:
    // The old flag is read before setBusy(true) overwrites it, so an instrument that was already
    // busy stays busy afterwards.
    explicit BusyScope(MInstrument& instrument) : instrument_(instrument), previous_(instrument.busy.load())
    {
        instrument.setBusy(true);
    }
    ~BusyScope() { instrument_.setBusy(previous_); }

private:
    MInstrument& instrument_;
    bool previous_;
};

class Output
{
public:
    explicit Output(SafeFileWriter& writer) : writer_(writer) {}

    bool bytes(const void* data, size_t size) { return writer_.write(data, size); }
    // Copies the object's memory as it lies, so T must be a plain block without pointers, and its
    // layout and byte order become part of the format.
    template <typename T> bool value(const T& v) { return bytes(&v, sizeof(T)); }
    // The text and its NUL; texts longer than a reader takes are refused.
    bool text(const std::string& s, const char* what, uint64_t limit = vxn::kTextLimit)
    {
        // Cuts at the first NUL, where a reader of NUL-ended text would stop: "ab", NUL, "cd" is
        // stored as "ab" plus its NUL, 3 bytes. Without a NUL, find gives npos and the whole
        // string is kept.
        const std::string content = s.substr(0, s.find('\0'));
        if (content.size() > limit)
        {
            writer_.fail(std::string(what) + " is longer than " + std::to_string(limit) + " bytes");
            return false;
        }
        return bytes(content.c_str(), content.size() + 1);
    }
    SafeFileWriter& writer() const { return writer_; }

private:
    SafeFileWriter& writer_;
};

// The && chain fixes the field order and stops at the first failed write. The image size is
// narrowed to int32_t, which relies on the limit writeVXN checks beforehand.
bool writeHeader(Output& out, const MInstrument& instrument, bool embed)
{
    const uint8_t flag = embed ? vxn::kInstrumentFlag : vxn::kProjectFlag;
    return out.bytes(vxn::kMagic, sizeof(vxn::kMagic)) && out.value(vxn::kWrittenVersion) && out.value(flag) &&
           out.text(instrument.name, "the instrument name") && out.text(instrument.vendor, "the vendor name") &&
           out.value(instrument.params) && out.text(instrument.backgroundFileName, "the background file name") &&
           out.value(static_cast<int32_t>(instrument.backgroundImage.size())) &&
           out.bytes(instrument.backgroundImage.data(), instrument.backgroundImage.size()) &&
           out.text(instrument.layoutText, "the layout", vxn::kLayoutLimit) && out.value(int32_t { 0 });
}

bool writeBody(Output& out, MInstrument& instrument, const std::string& targetPath, bool embed)
{
    if (!writeHeader(out, instrument, embed) || !out.value(static_cast<int32_t>(instrument.groups.size())))
        return false;

    // Passed to writeEmbedded as the size of an audio value: 2 bytes when precision is nonzero,
    // otherwise 4.
    const int bytesPerValue = instrument.params.precision != 0 ? 2 : 4;
    const int groupCount = static_cast<int>(instrument.groups.size());
    std::set<std::string> embeddedPaths;
    for (int g = 0; g < groupCount; ++g)
    {
        const MGroup& group = *instrument.groups[static_cast<size_t>(g)];
        const int sampleCount = static_cast<int>(group.samples.size());
        if (!out.text(group.name, "a group name") || !out.value(group.params) ||
            !out.value(static_cast<int32_t>(sampleCount)))
            return false;
        for (int s = 0; s < sampleCount; ++s)
        {
            MSample& sample = *group.samples[static_cast<size_t>(s)];
            // A sample without a source gets an empty path: a project file can still be written
            // with it, while an embedding write fails below.
            const std::string audioPath = sample.source ? sample.source->path() : std::string();
            if (instrument.delegate != nullptr &&
                !instrument.delegate->saveProgress(vxn::progressFraction(s, sampleCount, g, groupCount),
                                                   group.name.c_str(), audioPath.c_str()))
            {
                out.writer().fail("stopped");
                return false;
            }
            if (!out.text(makeRelativePath(audioPath, targetPath), "a sample path"))
                return false;
            // Each audio file's data is stored once, after the first path naming
            // it; a source without a path could not be told apart from others.
            if (embed && embeddedPaths.insert(audioPath).second &&
                (audioPath.empty() || !sample.source->writeEmbedded(out.writer().stream(), bytesPerValue)))
            {
                // The message shows the path in the system's form, or the stored form when it
                // cannot be converted.
                const std::string native = toNativePath(audioPath);
                out.writer().fail("the audio of sample " + (native.empty() ? audioPath : native) +
                                  " could not be read");
                return false;
            }
            // The parameters come after the audio when it is embedded, so a reader has to get past
            // that data first.
            if (!out.value(sample.params))
                return false;
        }
    }
    return true;
}
} // namespace

// Early returns restore the busy flag too, through the scope object. It is declared before the
// writer and so destroyed after it, which keeps the instrument busy until the writer is gone.
bool writeVXN(MInstrument& instrument, const std::string& targetPath, bool embed, std::string* failureReason)
{
    BusyScope busy(instrument);
    const auto failed = [&](const std::string& reason)
    {
        if (failureReason != nullptr)
            *failureReason = reason;
        return false;
    };
    const std::string nativeTarget = toNativePath(targetPath);
    if (nativeTarget.empty())
        return failed("the path cannot be used on this system");
    // 0x7fffffff is the largest int32_t; a greater size would not fit the header's length field.
    if (instrument.backgroundImage.size() > 0x7fffffff)
        return failed("the background image is too large");

    SafeFileWriter writer(nativeTarget);
    Output out(writer);
    // commit is reached only after a complete body; any earlier failure skips it and falls through
    // to discard.
    if (writer.open() && writeBody(out, instrument, targetPath, embed) && writer.commit())
        return true;
    writer.discard();
    return failed(writer.failureReason());
}
