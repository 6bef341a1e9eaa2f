#pragma once
// Paired measurements for the benchmarks: the system's way (A) and what it
// runs, alone (B), alternated A B A B ... for a number of rounds, reported as
// medians with min and max and the ratio of the medians. A benchmark
// reports; it never fails a run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Series {
    std::vector<double> seconds;

    double Median() const
    {
        std::vector<double> v = seconds;
        std::sort(v.begin(), v.end());
        if (v.empty()) return 0;
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double Min() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
    double Max() const { return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }
};

// One timed run: returns its duration in seconds, or a negative value when
// the run failed.
using TimedRun = std::function<double()>;

// Alternates a and b for the rounds; false (with a message) as soon as a run
// fails.
inline bool RunPairs(const char* what, int rounds, const TimedRun& a, const TimedRun& b, Series* sa, Series* sb)
{
    for (int round = 0; round < rounds; ++round) {
        const double ta = a();
        if (ta < 0) {
            std::fprintf(stderr, "%s: run A of round %d failed\n", what, round + 1);
            return false;
        }
        sa->seconds.push_back(ta);
        const double tb = b();
        if (tb < 0) {
            std::fprintf(stderr, "%s: run B of round %d failed\n", what, round + 1);
            return false;
        }
        sb->seconds.push_back(tb);
    }
    return true;
}

inline void PrintSeries(const char* name, const Series& s)
{
    std::printf("  %-34s median %8.3f s   min %8.3f s   max %8.3f s\n", name, s.Median(), s.Min(), s.Max());
}

// Prints both series and the time ratio A / B of the medians with its goal
// (a ratio of at most goalRatio); says whether the goal is met, and nothing
// else happens either way.
inline void PrintPair(const char* what, const char* aName, const Series& a, const char* bName, const Series& b,
                      double goalRatio)
{
    std::printf("%s (%zu rounds, A B alternating)\n", what, a.seconds.size());
    PrintSeries(aName, a);
    PrintSeries(bName, b);
    const double ratio = b.Median() > 0 ? a.Median() / b.Median() : 0;
    std::printf("  time ratio A/B of the medians: %.3f (goal <= %.2f: %s)\n\n", ratio, goalRatio,
                ratio <= goalRatio ? "met" : "NOT met");
}

}  // namespace bench
