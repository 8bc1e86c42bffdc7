/*
 * Starts a program with fork and execve, and tracks its end through waitpid. Arguments and
 * environment are laid out as C arrays before the fork, leaving the child only system calls to
 * make. isRunning collects the exit status and remembers the end in a flag, which waitForExit
 * polls and killHard consults before it sends a signal.
 */
#include "e2e/EditorProcess.h"

#include "e2e/XServer.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::map<std::string, std::string> environmentWith(const std::map<std::string, std::string>& changes)
{
    std::map<std::string, std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        // Split at the first equals sign, so "A=b=c" keeps "b=c" as its value.
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            result[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes)
        if (value.empty())
            result.erase(name);
        else
            result[name] = value;
    return result;
}

EditorProcess::EditorProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment, const std::string& workingFolder)
{
    std::vector<std::string> args { program };
    args.insert(args.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of args, which must not change or move until execve.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables;
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    // The editor ends with this process, even when a failing scenario
    // crashes it: left behind, it would hold the log's pipe open and the run
    // would wait for it until its time-out. Between fork and exec only
    // async-signal-safe calls.
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl; a changed parent id shows
        // that it died before.
        if (getppid() != parent || chdir(workingFolder.c_str()) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // A failed fork gives -1, which kill would take as every process; 0 makes started() false.
    if (pid < 0)
        pid = 0;
}

EditorProcess::~EditorProcess()
{
    killHard();
}

bool EditorProcess::isRunning()
{
    if (pid <= 0 || ended)
        return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
        ended = true;
    return !ended;
}

bool EditorProcess::waitForExit(int timeoutMs)
{
    return waitFor([this] { return !isRunning(); }, timeoutMs);
}

void EditorProcess::killHard()
{
    if (isRunning())
    {
        ::kill(pid, SIGKILL);
        // Waits for the killed child, so that no zombie stays behind.
        waitpid(pid, nullptr, 0);
        ended = true;
    }
}
