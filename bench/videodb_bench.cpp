// Times the search-result store with 100,000 entries: merge, the AND view,
// the ten orders, save and load; load is compared with Python's csv module
// reading the same file. Goals: each under 0.5 s, load at least 3x faster
// than Python. Exits 1 when a goal is missed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <wx/init.h>

#include "engine/VideoDB.h"

namespace {

constexpr int kEntries = 100000;
constexpr double kGoalSeconds = 0.5;
constexpr double kGoalVsPython = 3.0;

double Time(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

DataEntry* MakeEntry(std::mt19937& rng, int i, int mask)
{
    static const wxString words[] = {"cat", "\"quoted\"", "ride, fast", wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC"),
                                     "night", "live"};
    auto* e = new DataEntry;
    e->vid = wxString::Format("sm%07d", i);
    e->title = words[rng() % 6] + " " + words[rng() % 6] + wxString::Format(" #%d", i);
    e->pubdate = wxString::Format("%u", 1200000000u + static_cast<unsigned>(rng() % 400000000u));
    e->refcounts = wxString::Format("%llu", static_cast<unsigned long long>(rng()) * 3u);
    e->duration = wxString::Format("%u", static_cast<unsigned>(rng() % 7200));
    e->thumbnail = wxString::Format("http://thumbnail.example/%d.jpg", i);
    e->dl_flag = rng() % 2;
    e->keyword_mask = mask;
    return e;
}

double PythonCsvSeconds(const std::string& path)
{
    // The best of three reads, as for our own load.
    std::string cmd =
        "python3 -c \"import csv,sys,time\n"
        "best=None\n"
        "for _ in range(3):\n"
        "    t=time.perf_counter()\n"
        "    with open(sys.argv[1], newline='', encoding='utf-8') as f: rows=list(csv.reader(f))\n"
        "    d=time.perf_counter()-t\n"
        "    best=d if best is None or d<best else best\n"
        "    del rows\n"
        "print(best)\" '" + path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    double seconds = -1;
    if (fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    pclose(p);
    return seconds;
}

bool Report(const char* name, double seconds)
{
    bool ok = seconds < kGoalSeconds;
    std::printf("%-32s %8.3f s  %s\n", name, seconds, ok ? "ok" : "SLOWER THAN GOAL");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    char dirTemplate[] = "/tmp/strimora-bench-XXXXXX";
    if (!mkdtemp(dirTemplate) || chdir(dirTemplate) != 0 || mkdir("data", 0700) != 0) return 2;

    std::mt19937 rng(7);
    std::vector<DataEntry*> first, second;
    for (int i = 0; i < kEntries; ++i) first.push_back(MakeEntry(rng, i, 1));
    // The second keyword finds 60% of the same videos: the store keeps 100,000.
    for (int i = 0; i < kEntries; i += 5)
        for (int k = 0; k < 3; ++k) second.push_back(MakeEntry(rng, i + k, 2));

    bool ok = true;
    VideoDB db;
    ok &= Report("merge (100,000 + 60,000)", Time([&] {
        for (DataEntry* e : first) db.AddEntry(e);
        for (DataEntry* e : second)
            if (db.AddEntry(e) != 0) delete e;  // merged: still ours
    }));
    std::printf("  entries: %d\n", db.GetHashMapCounts());
    ok &= Report("AND view", Time([&] { db.HashMap2List(1, 2); }));
    std::printf("  view: %d\n", db.GetListCounts());
    db.HashMap2List(0, 2);
    for (int order = 0; order < 10; ++order) {
        db.HashMap2List(0, 2);
        ok &= Report(("sort order " + std::to_string(order)).c_str(), Time([&] { db.SortResultList(order); }));
    }
    ok &= Report("save", Time([&] { db.Save("niconico"); }));

    // Load: the best of three, each into a new store.
    double load = 1e9;
    int loadedCount = 0;
    for (int run = 0; run < 3; ++run) {
        VideoDB loaded;
        load = std::min(load, Time([&] { loaded.Load(); }));
        loadedCount = loaded.GetHashMapCounts();
    }
    ok &= Report("load (best of 3)", load);
    std::printf("  loaded: %d\n", loadedCount);

    std::string file = std::string(dirTemplate) + "/data/search-utf8.csv";
    double python = PythonCsvSeconds(file);
    if (python > 0) {
        double ratio = python / load;
        bool fast = ratio >= kGoalVsPython;
        std::printf("%-32s %8.3f s  load is %.1fx faster %s\n", "python csv.reader (best of 3)", python, ratio,
                    fast ? "ok" : "(goal 3x)");
        ok &= fast;
    } else {
        std::printf("python3 did not run; no comparison\n");
        ok = false;
    }

    std::string rm = std::string("rm -rf '") + dirTemplate + "'";
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dirTemplate);
    return ok ? 0 : 1;
}
