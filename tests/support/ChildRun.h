#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <string>
#include <utility>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs a program as a child process with the conditions hostile-input tests
// need: without root's rights, under a file-size limit (writes past it fail
// with EFBIG instead of raising SIGXFSZ), and with a time limit after which
// the child is killed. Output (stdout and stderr) goes to a file, so a child
// that writes much can never block on a pipe. Unlike juce::ChildProcess, the
// status is the one the child ended with: JUCE reads it without waiting, so a
// child that has closed its output but not yet exited reads as a success, and
// so does one that a signal ended.
struct ChildConditions
{
    bool unprivileged = false;   // run as user and group 65534 when started as root
    long long fileSizeLimit = -1; // bytes; -1 for none
    bool keepStderr = true;       // false: only stdout is kept, stderr is discarded
};

// Puts the conditions on the calling process (used in a forked child only).
inline bool applyConditions(const ChildConditions& conditions)
{
    if (conditions.fileSizeLimit >= 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { static_cast<rlim_t>(conditions.fileSizeLimit),
                             static_cast<rlim_t>(conditions.fileSizeLimit) };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
    }
    if (conditions.unprivileged && geteuid() == 0)
        return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
    return true;
}

// Runs work in a forked child under the conditions; returns its answer and
// the text it gave (a failure reason), or false with a note when the child
// could not run it.
inline std::pair<bool, std::string> runInChild(const ChildConditions& conditions,
                                               const std::function<bool(std::string&)>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return { false, "no pipe" };
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(channel[0]);
        std::string text;
        const bool ok = applyConditions(conditions) && work(text);
        const std::string answer = (ok ? "1" : "0") + text;
        const ssize_t written = ::write(channel[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof(buffer))) > 0;)
        answer.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (answer.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return { false, "the child did not answer" };
    return { answer[0] == '1', answer.substr(1) };
}

class ChildRun
{
public:
    ChildRun(const std::vector<std::string>& argv, const ChildConditions& conditions = {})
    {
        // Everything the child needs is made before fork: only async-signal-
        // safe calls happen between fork and exec (glibc's execvp searches
        // PATH in buffers on its stack, without allocating).
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        char pattern[] = "/tmp/vorla-child-output-XXXXXX";
        const int outFd = mkstemp(pattern);
        outputPath_ = pattern;
        pid_ = fork();
        if (pid_ != 0)
        {
            close(outFd);
            return;
        }
        const int devNull = open("/dev/null", O_RDWR);
        dup2(outFd, STDOUT_FILENO);
        dup2(conditions.keepStderr ? outFd : devNull, STDERR_FILENO);
        dup2(devNull, STDIN_FILENO);
        // A test run started in the background may have these ignored or
        // blocked; the child gets them as a program started by a user would.
        for (int stop : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
            signal(stop, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!applyConditions(conditions))
            _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~ChildRun()
    {
        if (running())
        {
            kill(pid_, SIGKILL);
            wait(std::chrono::seconds(10));
        }
        std::remove(outputPath_.c_str());
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !finished_; }

    // Waits for the child to end; false when it is still running after timeout.
    bool wait(std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (running())
        {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_ || done < 0)
            {
                finished_ = true;
                status_ = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Exit status, or -1 when the child was ended by a signal.
    int exitStatus() const { return finished_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    // The signal that ended the child, or 0.
    int endingSignal() const { return finished_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

    std::string output() const
    {
        std::ifstream in(outputPath_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    pid_t pid_ = -1;
    bool finished_ = false;
    int status_ = 0;
    std::string outputPath_;
};
