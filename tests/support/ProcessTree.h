#pragma once
// What runs below a process, as /proc tells it: for the tests that check
// that nothing of a program outlives it.
#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace testsupport {

struct ProcessEntry {
    int pid = 0;
    int parent = 0;
    char state = '?';  // 'Z': ended, waiting for its reaper
    std::string name;  // the command name ("sleep", "sh")
};

// The process as /proc/PID/stat gives it; false when there is none.
inline bool ReadProcess(int pid, ProcessEntry* entry)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) return false;
    entry->pid = pid;
    entry->name = stat.substr(open + 1, close - open - 1);
    entry->state = stat[close + 2];
    entry->parent = std::atoi(stat.c_str() + close + 4);
    return true;
}

inline std::vector<ProcessEntry> AllProcesses()
{
    std::vector<ProcessEntry> all;
    DIR* proc = opendir("/proc");
    if (!proc) return all;
    while (dirent* e = readdir(proc)) {
        const std::string name = e->d_name;
        ProcessEntry entry;
        if (name.find_first_not_of("0123456789") == std::string::npos && ReadProcess(std::atoi(name.c_str()), &entry))
            all.push_back(entry);
    }
    closedir(proc);
    return all;
}

// The processes below pid: its children, theirs, and so on.
inline std::vector<ProcessEntry> DescendantsOf(int pid)
{
    const std::vector<ProcessEntry> all = AllProcesses();
    std::vector<ProcessEntry> below;
    std::vector<int> parents{pid};
    while (!parents.empty()) {
        const int parent = parents.back();
        parents.pop_back();
        for (const ProcessEntry& entry : all) {
            if (entry.parent != parent) continue;
            below.push_back(entry);
            parents.push_back(entry.pid);
        }
    }
    return below;
}

// True while the process exists and has not ended (a zombie has).
inline bool IsRunning(int pid)
{
    ProcessEntry entry;
    return ReadProcess(pid, &entry) && entry.state != 'Z';
}

// How many of the processes carry this command name.
inline int CountNamed(const std::vector<ProcessEntry>& processes, const std::string& name)
{
    int count = 0;
    for (const ProcessEntry& entry : processes) count += entry.name == name ? 1 : 0;
    return count;
}

// Those of the processes that still run, one "pid name" a line (for a
// failure message); empty when none does.
inline std::string StillRunning(const std::vector<ProcessEntry>& processes)
{
    std::string running;
    for (const ProcessEntry& entry : processes)
        if (IsRunning(entry.pid)) running += std::to_string(entry.pid) + " " + entry.name + "\n";
    return running;
}

// What ending a program by its name would reach: "killall NAME" and
// "pkill NAME" match the command name (the kernel's comm, at most 15 bytes),
// "pkill -f NAME" the whole command line.
enum class NameMatch { kCommandName, kCommandLine };

inline std::string CommandLine(int pid)
{
    std::string line = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : line)
        if (c == '\0') c = ' ';
    return line;
}

// SIGKILL, by process id, to those of the program and what runs below it
// that ending the program by its name would reach: its command name, or the
// name of its file in a command line. Nothing else on the machine is
// touched. The latest started go first, so none of them sees another end
// before its own kill. Returns the ids killed.
inline std::vector<int> KillAsByName(int program, NameMatch how)
{
    ProcessEntry self;
    if (!ReadProcess(program, &self)) return {};
    const std::string line = CommandLine(program);
    const std::string argv0 = line.substr(0, line.find(' '));
    const std::string fileName = argv0.substr(argv0.rfind('/') + 1);
    std::vector<ProcessEntry> tree = DescendantsOf(program);
    tree.push_back(self);
    std::vector<int> matched;
    for (const ProcessEntry& entry : tree) {
        const bool match = how == NameMatch::kCommandName
                               ? entry.name == self.name
                               : CommandLine(entry.pid).find(fileName) != std::string::npos;
        if (match) matched.push_back(entry.pid);
    }
    std::sort(matched.rbegin(), matched.rend());
    for (int pid : matched) kill(pid, SIGKILL);
    return matched;
}

// SIGKILL to those of the processes that still run, then waits for their
// end: a fault must not leave them running after the test.
inline void KillThoseStillRunning(const std::vector<ProcessEntry>& processes)
{
    for (const ProcessEntry& entry : processes)
        if (IsRunning(entry.pid)) kill(entry.pid, SIGKILL);
    RunLoopUntil([&] { return StillRunning(processes).empty(); }, 30000);
}

}  // namespace testsupport
