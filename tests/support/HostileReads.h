#pragma once

#include "support/ChildRun.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Files a reader may find where it expects a small text or XML file, each of
// which once hung or crashed one: it must refuse them, quickly.
struct HostileRead
{
    const char* name;
    void (*make)(const std::string& path);
};

inline std::vector<HostileRead> hostileReads()
{
    return {
        { "Fifo", [](const std::string& path) { mkfifo(path.c_str(), 0644); } },
        { "LinkToDevZero", [](const std::string& path) { (void)symlink("/dev/zero", path.c_str()); } },
        { "Folder", [](const std::string& path) { mkdir(path.c_str(), 0755); } },
        { "XmlNested300000Deep",
          [](const std::string& path)
          {
              std::ofstream out(path, std::ios::binary);
              for (int i = 0; i < 300000; ++i)
                  out << "<a>";
              for (int i = 0; i < 300000; ++i)
                  out << "</a>";
          } },
    };
}

// Runs work in a forked child that is killed when it takes longer than
// seconds: a reader that hangs or crashes fails the test instead of ending
// the test program. True when the child answered true in time.
inline bool answersInChild(unsigned seconds, const std::function<bool()>& work)
{
    return runInChild({}, [&](std::string&) {
               alarm(seconds);
               return work();
           }).first;
}

// Runs work on this thread (where GUI work must stay), ending the whole test
// program with a message naming what hung when it takes longer than seconds:
// a reader blocked on a FIFO would otherwise never come back.
template <typename Work>
auto withinOrEnd(unsigned seconds, const std::string& what, Work&& work)
{
    std::atomic<bool> finished { false };
    std::thread watchdog([&finished, seconds, what] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!finished && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!finished)
        {
            std::fprintf(stderr, "%s hangs\n", what.c_str());
            std::_Exit(1);
        }
    });
    struct Done
    {
        std::atomic<bool>& flag;
        std::thread& thread;
        ~Done()
        {
            flag = true;
            thread.join();
        }
    } done { finished, watchdog };
    return work();
}
