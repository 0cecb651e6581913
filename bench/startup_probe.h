#pragma once
// What the start-up program prints at its first paint, read by bench/run.sh:
//   painted <CLOCK_REALTIME ns> <CPU ms of the whole process so far>
// run.sh takes the wall time from its own clock just before it started the program.
#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace startup_probe {

inline long long realtimeNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

inline void print(const char* what) {
    std::printf("%s %lld %.3f\n", what, realtimeNs(), cpuMs());
    std::fflush(stdout);
}

} // namespace startup_probe
