// Placeholder until the numeric benchmarks land: measures nothing of ours yet.
#include <benchmark/benchmark.h>
