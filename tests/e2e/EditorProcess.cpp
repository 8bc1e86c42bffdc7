#include "e2e/EditorProcess.h"

#include "e2e/XServer.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

std::map<std::string, std::string> environmentWith(const std::map<std::string, std::string>& changes)
{
    std::map<std::string, std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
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
        waitpid(pid, nullptr, 0);
        ended = true;
    }
}
