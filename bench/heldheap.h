// Memory the process takes from the system costs a fault at its first touch, in whichever repetition
// touches it first. holdHeap grows the heap past what the largest job takes, touches it, and keeps it,
// so every repetition, the first as the last, runs on memory the process holds. glibc only; elsewhere
// it does nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

inline void holdHeap(std::size_t bytes)
{
#ifdef __GLIBC__
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    if (void* block = std::malloc(bytes)) {
        std::memset(block, 1, bytes);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
        std::free(block);
    }
#else
    (void)bytes;
#endif
}
