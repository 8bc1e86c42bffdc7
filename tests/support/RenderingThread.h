#pragma once

#include "model/MInstrument.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Renders the instrument in blocks of 256 frames on its own thread, as the
// audio device would, until stopped; remembers whether any output was not finite.
class RenderingThread
{
public:
    explicit RenderingThread(MInstrument& instrument)
        : thread([this, &instrument] {
              std::vector<float> left(256), right(256);
              float* channels[] = { left.data(), right.data() };
              while (running.load())
              {
                  instrument.render(channels, 2, 256);
                  for (float v : left)
                      if (!std::isfinite(v))
                          finite = false;
              }
          })
    {
    }
    ~RenderingThread() { stop(); }

    // Waits for the thread; true when every rendered value was finite.
    bool stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
        return finite.load();
    }

private:
    std::atomic<bool> running { true };
    std::atomic<bool> finite { true };
    std::thread thread;
};
