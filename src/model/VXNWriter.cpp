#include "model/VXNWriter.h"

#include "engine/MSoundFile.h"
#include "engine/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/VXNFormat.h"

#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Sets busy for the duration of a write and restores what it was. setBusy
// waits for the block being rendered and for a buffer fill under way, which
// may be reading the same sample sources the write reads.
class BusyScope
{
public:
    explicit BusyScope(MInstrument& instrument) : instrument_(instrument), previous_(instrument.busy.load())
    {
        instrument.setBusy(true);
    }
    ~BusyScope() { instrument_.setBusy(previous_); }

private:
    MInstrument& instrument_;
    bool previous_;
};

// A temporary file beside the target that becomes the target on commit and
// is removed otherwise.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::string& nativeTarget) : target_(nativeTarget)
    {
        std::string pattern = nativeTarget + ".saving-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            return;
        // The saved file gets the permissions of the one it replaces, or the
        // usual ones of a new file rather than those of a private temporary.
        struct stat existing;
        fchmod(fd, stat(nativeTarget.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644);
        file_ = fdopen(fd, "wb");
        if (file_ == nullptr)
            ::close(fd);
        path_ = pattern;
    }
    ~TemporaryFile()
    {
        if (file_ != nullptr)
            std::fclose(file_);
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::FILE* file() const { return file_; }

    // Flushes, syncs and closes the file, then renames it over the target.
    bool commit()
    {
        const bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!flushed || !closed || std::rename(path_.c_str(), target_.c_str()) != 0)
            return false;
        path_.clear();
        return true;
    }

private:
    std::string target_;
    std::string path_;
    std::FILE* file_ = nullptr;
};

class Output
{
public:
    explicit Output(std::FILE* file) : file_(file) {}

    bool bytes(const void* data, size_t size) { return size == 0 || std::fwrite(data, size, 1, file_) == 1; }
    template <typename T> bool value(const T& v) { return bytes(&v, sizeof(T)); }
    // The text and its NUL; texts longer than a reader takes are refused.
    bool text(const std::string& s, uint64_t limit = vxn::kTextLimit)
    {
        const std::string content = s.substr(0, s.find('\0'));
        return content.size() <= limit && bytes(content.c_str(), content.size() + 1);
    }
    std::FILE* file() const { return file_; }

private:
    std::FILE* file_;
};

bool writeHeader(Output& out, const MInstrument& instrument, bool embed)
{
    const uint8_t flag = embed ? vxn::kInstrumentFlag : vxn::kProjectFlag;
    return out.bytes(vxn::kMagic, sizeof(vxn::kMagic)) && out.value(vxn::kWrittenVersion) && out.value(flag) &&
           out.text(instrument.name) && out.text(instrument.vendor) && out.value(instrument.params) &&
           out.text(instrument.backgroundFileName) &&
           out.value(static_cast<int32_t>(instrument.backgroundImage.size())) &&
           out.bytes(instrument.backgroundImage.data(), instrument.backgroundImage.size()) &&
           out.text(instrument.layoutText, vxn::kLayoutLimit) && out.value(int32_t { 0 });
}
} // namespace

bool writeVXN(MInstrument& instrument, const std::string& targetPath, bool embed)
{
    BusyScope busy(instrument);
    const std::string nativeTarget = toNativePath(targetPath);
    if (nativeTarget.empty() || instrument.backgroundImage.size() > 0x7fffffff)
        return false;
    TemporaryFile temporary(nativeTarget);
    if (temporary.file() == nullptr)
        return false;

    Output out(temporary.file());
    if (!writeHeader(out, instrument, embed) || !out.value(static_cast<int32_t>(instrument.groups.size())))
        return false;

    const int bytesPerValue = instrument.params.precision != 0 ? 2 : 4;
    const int groupCount = static_cast<int>(instrument.groups.size());
    std::set<std::string> embeddedPaths;
    for (int g = 0; g < groupCount; ++g)
    {
        const MGroup& group = *instrument.groups[static_cast<size_t>(g)];
        const int sampleCount = static_cast<int>(group.samples.size());
        if (!out.text(group.name) || !out.value(group.params) || !out.value(static_cast<int32_t>(sampleCount)))
            return false;
        for (int s = 0; s < sampleCount; ++s)
        {
            MSample& sample = *group.samples[static_cast<size_t>(s)];
            const std::string audioPath = sample.source ? sample.source->path() : std::string();
            if (instrument.delegate != nullptr &&
                !instrument.delegate->saveProgress(vxn::progressFraction(s, sampleCount, g, groupCount),
                                                   group.name.c_str(), audioPath.c_str()))
                return false;
            if (!out.text(makeRelativePath(audioPath, targetPath)))
                return false;
            // Each audio file's data is stored once, after the first path naming
            // it; a source without a path could not be told apart from others.
            if (embed && embeddedPaths.insert(audioPath).second &&
                (audioPath.empty() || !sample.source->writeEmbedded(out.file(), bytesPerValue)))
                return false;
            if (!out.value(sample.params))
                return false;
        }
    }
    return temporary.commit();
}
