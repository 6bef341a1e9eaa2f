// Search-result store benchmark with 100,000 entries: merge, the AND view,
// the ten orders, save and load, each timed in every round (goal: under
// 0.5 s each); load paired with Python's csv module reading the same file,
// A B alternating (goal: load at least 3x faster than Python); and the save
// when a search ends (the store, a 500-keyword history and the settings
// file) paired with the close's save of the store alone, as it was before
// searches saved (goal: the search's save well under 0.3 s). At least five
// rounds; medians with min and max. It reports; it never fails a run.
//
//   videodb_bench [ROUNDS]
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <wx/init.h>

#include "PairedRuns.h"
#include "core/FileTextConv.h"
#include "core/SettingsFileConfig.h"
#include "engine/KeywordDB.h"
#include "engine/VideoDB.h"

namespace {

constexpr int kEntries = 100000;
constexpr double kGoalSeconds = 0.5;
constexpr double kGoalVsPython = 3.0;
constexpr double kGoalSearchEndSave = 0.3;
constexpr int kHistoryKeywords = 500;
constexpr int kSettingsKeys = 60;

double Time(const std::function<void()>& work)
{
    const bench::Clock::time_point start = bench::Clock::now();
    work();
    return bench::SecondsSince(start);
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

// One read of the file with Python's csv module, timed inside Python; a
// negative value when Python did not run.
double PythonCsvSeconds(const std::string& path)
{
    const std::string cmd =
        "python3 -c \"import csv,sys,time\n"
        "t=time.perf_counter()\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f: rows=list(csv.reader(f))\n"
        "print(time.perf_counter()-t)\" '" + path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    double seconds = -1;
    if (fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    pclose(p);
    return seconds;
}

// Fills a new store the way a two-keyword search does; its merge time.
double Merge(VideoDB& db)
{
    std::mt19937 rng(7);
    std::vector<DataEntry*> first, second;
    for (int i = 0; i < kEntries; ++i) first.push_back(MakeEntry(rng, i, 1));
    // The second keyword finds 60% of the same videos: the store keeps 100,000.
    for (int i = 0; i < kEntries; i += 5)
        for (int k = 0; k < 3; ++k) second.push_back(MakeEntry(rng, i + k, 2));
    return Time([&] {
        for (DataEntry* e : first) db.AddEntry(e);
        for (DataEntry* e : second)
            if (db.AddEntry(e) != 0) delete e;  // merged: still ours
    });
}

// What a search's end writes, as the window writes it: the store, the
// keyword history and the settings file, each changed by the search.
class SearchEndSave {
public:
    explicit SearchEndSave(VideoDB& store) : m_store(store)
    {
        std::string history;
        for (int i = 0; i < kHistoryKeywords; ++i) history += "keyword " + std::to_string(i) + "\n";
        FILE* file = fopen("data/keyword-utf8.txt", "w");
        if (file) {
            fputs(history.c_str(), file);
            fclose(file);
        }
        m_history = std::make_unique<KeywordDB>();
        m_settings = std::make_unique<SettingsFileConfig>("settings", wxString(), FileTextConv());
        for (int i = 0; i < kSettingsKeys; ++i) m_settings->Write(wxString::Format("param/Key%d", i), "value");
        m_settings->Flush();
    }

    // One search's end: its keyword first, its results, its keyword count.
    double Run(int round)
    {
        MarkOneMore(m_store, round);
        m_history->Remember(wxString::Format("keyword %d", round % kHistoryKeywords));
        m_settings->Write("param/KeywordTableCounts", wxString::Format("%d", round));
        return Time([&] {
            m_store.Save("niconico");
            m_history->Save();
            m_settings->Flush();
        });
    }

    // A change of the store, so that its save writes: one mark more.
    static void MarkOneMore(VideoDB& store, int round)
    {
        if (DataEntry* entry = store.FindEntry(wxString::Format("sm%07d", round))) entry->dl_flag = !entry->dl_flag;
    }

private:
    VideoDB& m_store;
    std::unique_ptr<KeywordDB> m_history;
    std::unique_ptr<SettingsFileConfig> m_settings;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 5;
    wxInitializer init(argc, argv);
    char dirTemplate[] = "/tmp/strimora-bench-XXXXXX";
    if (!mkdtemp(dirTemplate) || chdir(dirTemplate) != 0 || mkdir("data", 0700) != 0) return 0;
    const std::string file = std::string(dirTemplate) + "/data/search-utf8.csv";

    // Each operation's times over the rounds, in the order first measured.
    std::vector<std::string> names;
    std::map<std::string, bench::Series> times;
    auto record = [&](const std::string& name, double seconds) {
        if (!times.count(name)) names.push_back(name);
        times[name].seconds.push_back(seconds);
    };
    bench::Series load, python;
    int entries = 0, loaded = 0;
    bool pythonRan = true;
    for (int round = 0; round < rounds; ++round) {
        VideoDB db;
        record("merge (100,000 + 60,000)", Merge(db));
        entries = db.GetHashMapCounts();
        record("AND view", Time([&] { db.HashMap2List(1, 2); }));
        for (int order = 0; order < 10; ++order) {
            db.HashMap2List(0, 2);
            record("sort order " + std::to_string(order), Time([&] { db.SortResultList(order); }));
        }
        record("save", Time([&] { db.Save("niconico"); }));

        // The pair: our load (A), then Python's csv reader (B).
        VideoDB into;
        load.seconds.push_back(Time([&] { into.Load(); }));
        loaded = into.GetHashMapCounts();
        const double b = PythonCsvSeconds(file);
        if (b < 0) pythonRan = false;
        else python.seconds.push_back(b);
    }

    // The pair: the save at a search's end (A) and the close's save of the
    // store alone, as it was before searches saved (B). Each changes the
    // store first, so each writes it whole.
    bench::Series searchEnd, closeBefore, closeAfter;
    {
        VideoDB store;
        Merge(store);
        SearchEndSave save(store);
        auto a = [&, round = 0]() mutable { return save.Run(round++); };
        auto b = [&, round = 0]() mutable {
            SearchEndSave::MarkOneMore(store, kEntries - 1 - round++);
            return Time([&] { store.Save("niconico"); });
        };
        bench::RunPairs("save at a search's end", rounds, a, b, &searchEnd, &closeBefore);
        // The close after a search's save finds nothing changed.
        for (int round = 0; round < rounds; ++round)
            closeAfter.seconds.push_back(Time([&] { store.Save("niconico"); }));
    }

    std::printf("Search-result store, %d entries kept, %d loaded, %d rounds\n", entries, loaded, rounds);
    for (const std::string& name : names) {
        const bench::Series& s = times[name];
        std::printf("  %-28s median %7.3f s  min %7.3f s  max %7.3f s  (goal < %.1f s: %s)\n", name.c_str(),
                    s.Median(), s.Min(), s.Max(), kGoalSeconds, s.Median() < kGoalSeconds ? "met" : "NOT met");
    }
    std::printf("\n");
    if (pythonRan) {
        bench::PrintPair("Load of the stored result vs Python's csv.reader of the same file", "A load", load,
                         "B python csv.reader", python, 1 / kGoalVsPython);
        std::printf("  load is %.1fx faster than Python (goal >= %.0fx)\n", python.Median() / load.Median(),
                    kGoalVsPython);
    } else {
        bench::PrintSeries("load", load);
        std::printf("python3 did not run; no comparison\n");
    }

    bench::PrintPair("Save at a search's end (store, history, settings) vs the close's save of the store before",
                     "A search's end", searchEnd, "B close, before", closeBefore, 1.2);
    std::printf("  A under %.1f s: %s\n", kGoalSearchEndSave,
                searchEnd.Median() < kGoalSearchEndSave ? "met" : "NOT met");
    bench::PrintSeries("the close after it (no change)", closeAfter);

    std::error_code error;
    if (chdir("/") != 0 || std::filesystem::remove_all(dirTemplate, error) == static_cast<std::uintmax_t>(-1))
        std::fprintf(stderr, "could not remove %s\n", dirTemplate);
    return 0;
}
