#include "model/VXNReader.h"

#include "files/EmbeddedSampleRecord.h"
#include "files/SamplePaths.h"
#include "model/DescribedRangeHold.h"
#include "model/MInstrument.h"
#include "model/VXNFormat.h"

#include <cstring>
#include <map>
#include <memory>

namespace
{
// Controllers go back to their rest values before the instrument is
// refilled, and the voice pool is rebuilt once the active settings are copied.
void resetEngineControllers(MInstrument& instrument) { instrument.resetControllers(); }
void recreateEngineVoices(MInstrument& instrument) { instrument.createVoices(); }

// Reads from the file with every count checked against the bytes left, so a
// damaged file can neither make a read leave its buffer nor ask for a huge
// allocation.
class Input
{
public:
    explicit Input(std::FILE* file) : file_(file)
    {
        if (std::fseek(file, 0, SEEK_END) == 0)
        {
            const long end = std::ftell(file);
            size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
        }
        std::fseek(file, 0, SEEK_SET);
    }

    uint64_t position() const { return position_; }
    uint64_t left() const { return size_ - position_; }

    bool bytes(void* destination, uint64_t count)
    {
        if (count > left() || (count > 0 && std::fread(destination, static_cast<size_t>(count), 1, file_) != 1))
            return false;
        position_ += count;
        return true;
    }
    template <typename T> bool value(T& v) { return bytes(&v, sizeof(T)); }
    // A NUL-terminated text of at most limit characters.
    bool text(std::string& s, uint64_t limit = vxn::kTextLimit)
    {
        s.clear();
        for (;;)
        {
            const int c = left() > 0 ? std::fgetc(file_) : EOF;
            if (c == EOF)
                return false;
            ++position_;
            if (c == 0)
                return true;
            if (s.size() == limit)
                return false;
            s.push_back(static_cast<char>(c));
        }
    }
    // A count of records that each take at least minimumBytes.
    bool count(int32_t& n, uint64_t minimumBytes)
    {
        return value(n) && n >= 0 && static_cast<uint64_t>(n) <= left() / minimumBytes;
    }
    // Goes back to the reader's own position after a sample read its data
    // from the same file.
    bool resync() { return std::fseek(file_, static_cast<long>(position_), SEEK_SET) == 0; }
    bool skip(uint64_t count)
    {
        if (count > left() || std::fseek(file_, static_cast<long>(position_ + count), SEEK_SET) != 0)
            return false;
        position_ += count;
        return true;
    }

private:
    std::FILE* file_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

// The smallest group and sample records: an empty name and the block.
constexpr uint64_t kMinimumGroupBytes = 1 + sizeof(GroupParams) + 4;
constexpr uint64_t kMinimumSampleBytes = 1 + sizeof(SampleParams);

enum class Outcome
{
    done,
    damaged,
    stopped
};

class Reader
{
public:
    Reader(MInstrument& instrument, const std::string& sourcePath, std::FILE* file, Input& in, bool embedded,
           const VXNReadOptions& options)
        : instrument_(instrument), sourcePath_(sourcePath), file_(file), in_(in), embedded_(embedded), options_(options)
    {
    }

    Outcome readBody()
    {
        std::string ignored;
        int32_t imageLength = 0, reservedCount = 0, groupCount = 0;
        if (!in_.text(instrument_.name) || !in_.text(instrument_.vendor) || !in_.value(instrument_.params) ||
            !in_.text(instrument_.backgroundFileName) || !in_.value(imageLength) || imageLength < 0 ||
            static_cast<uint64_t>(imageLength) > in_.left())
            return Outcome::damaged;
        instrument_.backgroundImage.resize(static_cast<size_t>(imageLength));
        if (!in_.bytes(instrument_.backgroundImage.data(), instrument_.backgroundImage.size()) ||
            !in_.text(instrument_.layoutText, vxn::kLayoutLimit) || !in_.count(reservedCount, 1))
            return Outcome::damaged;
        for (int32_t i = 0; i < reservedCount; ++i)
            if (!in_.text(ignored))
                return Outcome::damaged;

        // Held before anything is sized by them (the preload of every sample
        // and the voice pool follow the settings).
        InstrumentParams& p = instrument_.params;
        holdToDescribedRanges(p);
        p.activeBufferSize = p.bufferSize;
        p.activePrecision = p.precision;
        p.activeDiskStreaming = p.diskStreaming;
        p.activeMaxVoices = p.maxVoices;
        if (options_.memoryMode)
            p.activeDiskStreaming = 0;
        recreateEngineVoices(instrument_);

        if (!in_.count(groupCount, kMinimumGroupBytes))
            return Outcome::damaged;
        for (int32_t g = 0; g < groupCount; ++g)
        {
            const Outcome outcome = readGroup(g, groupCount);
            if (outcome != Outcome::done)
                return outcome;
        }
        return Outcome::done;
    }

private:
    Outcome readGroup(int32_t g, int32_t groupCount)
    {
        std::string name;
        int32_t sampleCount = 0;
        if (!in_.text(name))
            return Outcome::damaged;
        MGroup* group = instrument_.addGroup(name);
        if (!in_.value(group->params) || !in_.count(sampleCount, kMinimumSampleBytes))
            return Outcome::damaged;
        holdToDescribedRanges(group->params);
        for (int32_t s = 0; s < sampleCount; ++s)
        {
            const Outcome outcome = readSample(*group, s, sampleCount, g, groupCount);
            if (outcome != Outcome::done)
                return outcome;
        }
        instrument_.updateGroupCoefficients(*group);
        // The stored flag says whether the group is active; activation sets it again.
        const bool active = group->params.active == 1;
        group->params.active = 0;
        if (active)
            instrument_.activateGroup(group);
        return Outcome::done;
    }

    Outcome readSample(MGroup& group, int32_t s, int32_t sampleCount, int32_t g, int32_t groupCount)
    {
        std::string storedPath;
        if (!in_.text(storedPath))
            return Outcome::damaged;
        const std::string path = makeAbsolutePath(storedPath, sourcePath_);

        std::unique_ptr<MSample> sample;
        if (embedded_)
        {
            uint64_t recordOffset = 0;
            if (!locateRecord(storedPath, recordOffset))
                return Outcome::damaged;
            sample = std::make_unique<MSample>(&instrument_, "", file_, recordOffset);
            if (!sample->loaded || !in_.resync())
                return Outcome::damaged;
        }
        else
        {
            sample = std::make_unique<MSample>(&instrument_, path);
        }

        VXNDelegate* delegate = instrument_.delegate;
        if (delegate != nullptr && !delegate->loadProgress(vxn::progressFraction(s, sampleCount, g, groupCount),
                                                           group.name.c_str(), storedPath.c_str()))
            return Outcome::stopped;

        if (!sample->loaded)
            sample = replacementFor(path);
        if (sample == nullptr && options_.keepMissingSamples)
            return keepMissing(group, storedPath);
        if (sample == nullptr)
            return in_.skip(sizeof(SampleParams)) ? Outcome::done : Outcome::damaged;
        sample->storedPath = storedPath;
        if (!in_.value(sample->params))
            return Outcome::damaged;
        holdToDescribedRanges(sample->params);
        // The group must be known before the region is clamped and the
        // coefficients derived.
        MSample* added = sample.get();
        instrument_.addSample(&group, std::move(sample));
        added->clampRegion();
        return in_.resync() ? Outcome::done : Outcome::damaged;
    }

    Outcome keepMissing(MGroup& group, const std::string& storedPath)
    {
        auto missing = std::make_unique<MSample>(&instrument_);
        missing->storedPath = storedPath;
        if (!in_.value(missing->params))
            return Outcome::damaged;
        holdToDescribedRanges(missing->params);
        group.addSample(std::move(missing));
        return Outcome::done;
    }

    // Asks the delegate for a missing file, at most until three replacements
    // have failed in this file; nullptr when there is none.
    std::unique_ptr<MSample> replacementFor(const std::string& path)
    {
        VXNDelegate* delegate = instrument_.delegate;
        if (delegate == nullptr || failedReplacements_ >= vxn::kMaxFailedReplacements)
            return nullptr;
        char answer[512] = {};
        delegate->locateSample(path.c_str(), answer);
        answer[sizeof(answer) - 1] = '\0';
        if (answer[0] != '\0')
        {
            auto replacement = std::make_unique<MSample>(&instrument_, std::string(answer));
            if (replacement->loaded)
                return replacement;
        }
        ++failedReplacements_;
        return nullptr;
    }

    // The data record of an instrument file: the first record naming a path
    // follows that path and is stepped over; later ones share it.
    bool locateRecord(const std::string& storedPath, uint64_t& offset)
    {
        if (const auto known = records_.find(storedPath); known != records_.end())
        {
            offset = known->second;
            return true;
        }
        offset = in_.position();
        EmbeddedSampleHeader header;
        if (!in_.value(header) || !header.isUsable(in_.left()) ||
            !in_.skip(header.recordBytes() - EmbeddedSampleHeader::kBytes))
            return false;
        records_.emplace(storedPath, offset);
        return true;
    }

    MInstrument& instrument_;
    std::string sourcePath_;
    std::FILE* file_;
    Input& in_;
    bool embedded_;
    const VXNReadOptions& options_;
    int failedReplacements_ = 0;
    std::map<std::string, uint64_t> records_;
};
} // namespace

bool readVXN(MInstrument& instrument, const std::string& sourcePath, VXNAccept accept, const VXNReadOptions& options,
             VXNFileHeader* header)
{
    std::shared_ptr<std::FILE> file(openStoredPath(sourcePath, "rb"),
                                    [](std::FILE* f)
                                    {
                                        if (f != nullptr)
                                            std::fclose(f);
                                    });
    if (file == nullptr)
        return false;

    // The whole refill is one structural edit: the audio thread renders
    // silence until it is over instead of meeting half-built groups.
    MInstrument::StructureEdit edit(instrument);
    instrument.clear();
    instrument.embeddedDataFile.reset();
    resetEngineControllers(instrument);

    Input in(file.get());
    char magic[4];
    uint32_t version = 0;
    uint8_t flag = 0xff;
    const bool readable =
        in.bytes(magic, 4) && std::memcmp(magic, vxn::kMagic, 4) == 0 && in.value(version) &&
        version >= vxn::kOldestReadableVersion && in.value(flag) &&
        (flag == vxn::kProjectFlag || (flag == vxn::kInstrumentFlag && accept == VXNAccept::projectsAndInstruments));
    if (!readable)
        return false;
    const bool embedded = flag == vxn::kInstrumentFlag;
    if (header != nullptr)
        *header = { version, embedded };
    if (embedded)
        instrument.embeddedDataFile = file;

    Reader reader(instrument, sourcePath, file.get(), in, embedded, options);
    switch (reader.readBody())
    {
    case Outcome::stopped:
        return false;
    case Outcome::damaged:
        instrument.clear();
        instrument.embeddedDataFile.reset();
        return false;
    case Outcome::done:
        break;
    }

    if (instrument.activeGroups.empty() && !instrument.groups.empty())
        instrument.activateGroup(instrument.groups.front().get());
    instrument.updateInstrument();
    return true;
}
