#include "cli/FileChecks.h"

#include "cli/CliSupport.h"
#include "files/MSoundFile.h"
#include "files/RegularFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SafeFileWriter.h"
#include "model/VXNFormat.h"

#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace
{
enum class Content
{
    empty,
    project,
    instrument,
    wav,
    other
};

Content contentOf(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof(head));
    const std::streamsize got = in.gcount();
    // Only a file that opened and had no bytes reaches the end here. One that could not be opened
    // sets no end-of-file state and counts as other, which needs --force.
    if (got == 0 && in.eof())
        return Content::empty;
    if (got >= 9 && std::memcmp(head, vxn::kMagic, 4) == 0)
    {
        // char may be signed, so convert before comparing with the flag values.
        const auto flag = static_cast<uint8_t>(head[8]);
        return flag == vxn::kProjectFlag      ? Content::project
               : flag == vxn::kInstrumentFlag ? Content::instrument
                                              : Content::other;
    }
    // Bytes 4 to 7 hold the size and are skipped.
    if (got == 12 && (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0) &&
        std::memcmp(head + 8, "WAVE", 4) == 0)
        return Content::wav;
    return Content::other;
}

const char* describe(Content content)
{
    switch (content)
    {
    case Content::project:
        return "a project file";
    case Content::instrument:
        return "an instrument file";
    case Content::wav:
        return "a WAV file";
    default:
        return "a file of another kind";
    }
}

Content contentFor(OutputKind kind)
{
    switch (kind)
    {
    case OutputKind::project:
        return Content::project;
    case OutputKind::instrument:
        return Content::instrument;
    case OutputKind::wav:
        return Content::wav;
    }
    return Content::other;
}
} // namespace

void requireInputFile(const std::string& argument, const char* what)
{
    std::string reason;
    if (!isReadableRegularFile(nativePathFromArgument(argument), &reason))
        throw CommandError("cannot read " + std::string(what) + " " + argument + ": " + reason);
}

void checkOutput(const std::string& argument, OutputKind kind, const std::vector<InputFile>& inputs, bool force)
{
    const std::string native = nativePathFromArgument(argument);
    // Trying the writer finds a refused target or folder before any work.
    SafeFileWriter probe(native);
    if (!probe.open())
        throw CommandError("cannot write " + argument + ": " + probe.failureReason());
    // The probe only tests the target; the command opens its own writer later.
    probe.discard();

    struct stat output;
    if (stat(native.c_str(), &output) != 0)
        return; // a new file cannot be one of the inputs
    for (const auto& [what, path] : inputs)
    {
        struct stat input;
        // Comparing device and inode finds the same file behind a link or another spelling of its
        // path. An input that cannot be examined is passed over, and --force does not lift this
        // refusal.
        if (stat(path.c_str(), &input) == 0 && input.st_dev == output.st_dev && input.st_ino == output.st_ino)
            throw CommandError(argument + " is " + what + " (" + path + "); an output never replaces an input");
    }
    const Content existing = contentOf(native);
    // An empty file or one of the same kind is replaced without --force: a project may overwrite a
    // project, but not a WAV file.
    if (!force && existing != Content::empty && existing != contentFor(kind))
        throw CommandError(argument + " already exists and is " + describe(existing) + ", not " +
                           describe(contentFor(kind)) + "; give --force to replace it");
}

std::vector<InputFile> sampleInputs(const MInstrument& instrument)
{
    std::vector<InputFile> files;
    for (const auto& group : instrument.groups)
        for (const auto& sample : group->samples)
        {
            // Uses the path of the loaded source, not the stored path; samples without a source
            // are left out.
            const std::string native = sample->source != nullptr ? toNativePath(sample->source->path()) : "";
            if (!native.empty())
                files.emplace_back("a sample of the instrument", native);
        }
    return files;
}

// Call this only after a load has failed: it does not try to decode, so for a readable file it
// simply blames the content.
std::string whySampleUnusable(const std::string& nativePath)
{
    std::string reason;
    if (!isReadableRegularFile(nativePath, &reason))
        return reason;
    return "it is not an audio file that can be read";
}
