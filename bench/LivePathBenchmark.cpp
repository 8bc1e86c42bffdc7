// The live path: 256 streaming voices rendered in 256-frame blocks at the
// pace of a sound card while the disk thread refills their buffers, counting
// the blocks in which a voice met a stream buffer that was not refilled in
// time. The target is zero. (bench/editor/EditorLivePathBenchmark renders
// the same scene through the editor while its message thread is busy.)
//
// usage: LivePathBenchmark [SECONDS] [VOICES]
#include "LiveStreamingScene.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const int voices = argc > 2 ? std::atoi(argv[2]) : 256;

    MInstrument instrument;
    LiveStreamingScene scene;
    if (!scene.start(instrument, voices))
        return 1;
    const auto r = scene.run(instrument, seconds, [&](float* const* out, int frames) {
        instrument.render(out, 2, frames);
    });
    if (!r.allPlaying)
        return 1;
    std::printf("voices %d, blocks %ld of %d frames (%.1f s), blocks with late stream buffers: %ld, "
                "blocks over their deadline: %ld, worst render %.2f ms (period %.2f ms)\n",
                voices, r.blocks, LiveStreamingScene::kBlock, seconds, r.lateBufferBlocks, r.overruns, r.worstMs,
                LiveStreamingScene::periodMs());
    return r.lateBufferBlocks == 0 ? 0 : 1;
}
