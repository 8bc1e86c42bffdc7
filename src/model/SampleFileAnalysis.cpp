#include "model/SampleFileAnalysis.h"

#include "files/MSoundFile.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// The first seconds of the file, its channels mixed to one.
std::vector<float> monoStart(MSoundFile& source, double seconds)
{
    const int channels = std::max(1, source.channels());
    // At 44100 Hz, 0.75 seconds come to 33075 frames; a shorter file is read whole.
    const auto frames = static_cast<uint64_t>(
        std::min<double>(static_cast<double>(source.frameCount()), seconds * source.sampleRate()));
    std::vector<float> interleaved(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    source.seek(0);
    const uint64_t read = source.readFloat(interleaved.data(), frames);
    std::vector<float> mono(static_cast<size_t>(read));
    for (size_t i = 0; i < mono.size(); ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += interleaved[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        mono[i] = sum / static_cast<float>(channels);
    }
    return mono;
}
} // namespace

SampleFileAnalysis analyseSampleFile(const std::string& storedPath, const SampleAnalysisOptions& options)
{
    SampleFileAnalysis result;
    result.path = storedPath;
    const auto slash = storedPath.find_last_of('\\');
    result.fileName = slash == std::string::npos ? storedPath : storedPath.substr(slash + 1);
    result.tokens = parseSampleName(result.fileName, options.octaves);

    auto source = openSoundFile(storedPath);
    if (source == nullptr || source->frameCount() == 0)
        return result;
    result.readable = true;
    if (source->hasSampleInfo() && source->rootNote() >= 0)
        result.fileRootKey = source->rootNote();
    // An ignored root key stays in fileRootKey but no longer spares the pitch search.
    const bool rootKnown = result.tokens.note || (result.fileRootKey && !options.ignoreFileRootKey);
    if (!rootKnown)
    {
        const auto samples = monoStart(*source, kAnalysedSeconds);
        result.pitch = detectPitch(samples.data(), samples.size(), source->sampleRate());
    }
    return result;
}

std::vector<SampleFileAnalysis> analyseSampleFiles(const std::vector<std::string>& storedPaths,
                                                   const SampleAnalysisOptions& options,
                                                   const std::function<bool(size_t, size_t)>& progress)
{
    std::vector<SampleFileAnalysis> results(storedPaths.size());
    // Paths are filled in first, so that a skipped file still shows which one it was.
    for (size_t i = 0; i < storedPaths.size(); ++i)
        results[i].path = storedPaths[i];
    std::atomic<size_t> next { 0 };
    std::atomic<size_t> done { 0 };
    std::atomic<bool> stopped { false };
    const auto work = [&]
    {
        for (size_t i = next++; i < storedPaths.size() && !stopped; i = next++)
        {
            results[i] = analyseSampleFile(storedPaths[i], options);
            // Called from several threads at once, so progress must allow for that; files other
            // workers have already begun still finish after a false.
            if (progress && !progress(++done, storedPaths.size()))
                stopped = true;
        }
    };
    // hardware_concurrency may return 0, hence the floor of 1. The calling thread is one of the
    // workers: 8 cores and 3 files start 2 threads.
    const size_t workers =
        std::min<size_t>(storedPaths.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    for (auto& thread : threads)
        thread.join();
    return results;
}
