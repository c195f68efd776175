// CPU time of the whole process, every thread together (the PC side and the
// in-process peer). On a shared machine the wall time of a round trip swings
// with other people's load; the CPU spent on it far less.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

namespace kweave::bench {

inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Measures from construction; report() sets the counter "cpu_all_us": the
// process's CPU microseconds per iteration.
class ProcessCpuPerIteration {
public:
    ProcessCpuPerIteration() : start_(processCpuSeconds()) {}
    void report(benchmark::State& state) const {
        if (state.iterations() == 0) return;
        state.counters["cpu_all_us"] = (processCpuSeconds() - start_) * 1e6 / static_cast<double>(state.iterations());
    }

private:
    double start_;
};

}  // namespace kweave::bench
