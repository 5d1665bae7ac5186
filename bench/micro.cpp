// Microbenchmarks of the graph and the search, output sent to a stream that formats everything
// and keeps nothing. Items are adjacency entries (plus vertices where a pass visits them all),
// so a flat items-per-second rate from 10^3 to 10^6 vertices means no hidden quadratic step.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>
#include <vector>

#include "capture.h"
#include "graph.h"
#include "paths.h"

namespace {

constexpr int kDegree = 4;  // about kDegree / 2 edges entered per vertex

// The pairs of a graph with n vertices and a constant average degree, the same for every run.
// Random pairs scatter each list over the heap, so a large graph is bound by memory latency;
// the lattice (v joined to v + 1 and v + 2) keeps neighbours near each other in memory, which
// shows the cost of the work itself.
std::vector<int> pairsFor(int n, bool random) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::vector<int> pairs;
    pairs.reserve(static_cast<std::size_t>(n) * kDegree);
    for (int v = 0; v < n; ++v) {
        for (int step = 1; step <= kDegree / 2; ++step) {
            pairs.push_back(random ? pick(rng) : v);
            pairs.push_back(random ? pick(rng) : (v + step) % n);
        }
    }
    return pairs;
}

int entriesOf(const Graph& g) {
    int entries = 0;
    for (int v = 0; v < g.vertexCount(); ++v) entries += g.degree(v);
    return entries;
}

// Heap bytes per list entry: what building the graph takes beyond its head array.
double heapBytesPerEntry(int n, const std::vector<int>& pairs) {
    const std::size_t before = mallinfo2().uordblks;
    const Graph g(n, static_cast<int>(pairs.size() / 2), pairs.data());
    const std::size_t heads = static_cast<std::size_t>(n) * sizeof(Node*);
    return static_cast<double>(mallinfo2().uordblks - before - heads) / entriesOf(g);
}

void BM_AddEdge(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> pairs = pairsFor(n, state.range(1) != 0);
    const int pairCount = static_cast<int>(pairs.size() / 2);
    CoutDiscard quiet;
    for (auto _ : state) {
        Graph g(n, pairCount, pairs.data());
        benchmark::DoNotOptimize(g.edgeCount());
    }
    state.SetItemsProcessed(state.iterations() * pairCount);
    state.counters["heap_bytes_per_entry"] = heapBytesPerEntry(n, pairs);
}

void BM_PrintAdj(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> pairs = pairsFor(n, state.range(1) != 0);
    CoutDiscard quiet;
    const Graph g(n, static_cast<int>(pairs.size() / 2), pairs.data());
    for (auto _ : state) {
        g.printAdj();
    }
    state.SetItemsProcessed(state.iterations() * (n + entriesOf(g)));
}

void search(benchmark::State& state, bool breadthFirst) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> pairs = pairsFor(n, state.range(1) != 0);
    CoutDiscard quiet;
    const Graph g(n, static_cast<int>(pairs.size() / 2), pairs.data());
    for (auto _ : state) {
        const Paths p(&g, 0, breadthFirst);
        benchmark::DoNotOptimize(p.hasPathTo(n - 1));
    }
    state.SetItemsProcessed(state.iterations() * (n + entriesOf(g)));
}

void BM_Bfs(benchmark::State& state) { search(state, true); }
void BM_Dfs(benchmark::State& state) { search(state, false); }

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
        ->ArgNames({"n", "random"})
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_AddEdge)->Apply(sizes);
BENCHMARK(BM_PrintAdj)->Apply(sizes);
BENCHMARK(BM_Bfs)->Apply(sizes);
BENCHMARK(BM_Dfs)->Apply(sizes);

}  // namespace

// Every iteration builds and frees graphs of up to ~70 MB. By default glibc hands such memory
// back to the kernel on free and takes it again page by page, so large sizes would mostly time
// page faults; keeping it in the process times the graph's own work.
int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
