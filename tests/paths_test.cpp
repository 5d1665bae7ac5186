#include "paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <queue>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture.h"

namespace {

using Ids = std::vector<int>;
using Lists = std::vector<Ids>;

// The lists a Graph builds from these pairs, worked out here independently: in range, no loop,
// no repeat, appended at the tail, both directions.
Lists listsFor(int N, const Ids& pairs) {
    Lists lists(static_cast<std::size_t>(N));
    auto add = [&](int a, int b) {
        Ids& list = lists[static_cast<std::size_t>(a)];
        for (int id : list) {
            if (id == b) return;
        }
        list.push_back(b);
    };
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const int a = pairs[i];
        const int b = pairs[i + 1];
        if (a >= 0 && b >= 0 && a < N && b < N && a != b) {
            add(a, b);
            add(b, a);
        }
    }
    return lists;
}

Graph graphFor(int N, const Ids& pairs) {
    CoutDiscard quiet;  // repeated pairs write their messages
    return Graph(N, static_cast<int>(pairs.size() / 2), pairs.data());
}

std::string adjLine(const Lists& lists, int v) {
    std::string line = "getAdjVertices() find vertices adjacent to " + std::to_string(v) + ": ";
    for (int id : lists[static_cast<std::size_t>(v)]) {
        line += std::to_string(id) + ", ";
    }
    return line + "\n";
}

// The whole output of a search that reaches `order` in that order, then dumps `from`.
std::string expectedOutput(const Lists& lists, bool breadthFirst, const Ids& order,
                           const Ids& from) {
    std::string text;
    if (breadthFirst) {
        text += "Enqueue " + std::to_string(order.front()) + "\n";
    }
    for (int v : order) {
        if (breadthFirst) {
            text += "Dequeue  " + std::to_string(v) + "\n";
        }
        text += adjLine(lists, v);
    }
    text += "The fromVertex[ ] array data member of the Path instance contains: \n";
    for (int f : from) {
        text += std::to_string(f) + ", ";
    }
    return text + "\n";
}

struct SearchCase {
    const char* name;
    int N;
    Ids pairs;
    int root;
    bool breadthFirst;
    Ids order;  // vertices in the order the search reaches them
    Ids from;   // fromVertex afterwards
};

const Ids cycle6 = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 0, 5};
// 2 is in 0's list, but the depth-first search reaches it first through 1 and 4, deeper down.
const Ids reachedDeeper = {0, 1, 0, 2, 0, 3, 1, 4, 4, 2, 3, 5};
const Ids twoParts = {0, 1, 2, 3, 3, 4, 4, 5, 5, 2};

const SearchCase searchCases[] = {
    {"CycleBreadthFirst", 6, cycle6, 0, true, {0, 1, 5, 2, 4, 3}, {-1, 0, 1, 2, 5, 0}},
    {"CycleDepthFirst", 6, cycle6, 0, false, {0, 1, 2, 3, 4, 5}, {-1, 0, 1, 2, 3, 4}},
    {"OneVertexBreadthFirst", 1, {}, 0, true, {0}, {-1}},
    {"OneVertexDepthFirst", 1, {}, 0, false, {0}, {-1}},
    {"IsolatedVertexBreadthFirst", 4, {0, 1, 1, 2}, 1, true, {1, 0, 2}, {1, -1, 1, -1}},
    {"IsolatedVertexDepthFirst", 4, {0, 1, 1, 2}, 1, false, {1, 0, 2}, {1, -1, 1, -1}},
    {"IsolatedRoot", 3, {0, 1}, 2, false, {2}, {-1, -1, -1}},
    {"DisconnectedBreadthFirst", 6, twoParts, 3, true, {3, 2, 4, 5}, {-1, -1, 3, -1, 3, 2}},
    {"DisconnectedDepthFirst", 6, twoParts, 3, false, {3, 2, 5, 4}, {-1, -1, 3, -1, 5, 2}},
    {"ReachedDeeperBreadthFirst",
     6,
     reachedDeeper,
     0,
     true,
     {0, 1, 2, 3, 4, 5},
     {-1, 0, 0, 0, 1, 3}},
    {"ReachedDeeperDepthFirst",
     6,
     reachedDeeper,
     0,
     false,
     {0, 1, 4, 2, 3, 5},
     {-1, 0, 4, 0, 1, 3}},
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, TracesReachesAndRecordsPredecessors) {
    const SearchCase& c = GetParam();
    const Graph g = graphFor(c.N, c.pairs);
    CoutCapture out;
    const Paths p(&g, c.root, c.breadthFirst);
    EXPECT_EQ(out.text(), expectedOutput(listsFor(c.N, c.pairs), c.breadthFirst, c.order, c.from));
    std::vector<bool> reached(static_cast<std::size_t>(c.N));
    for (int v : c.order) reached[static_cast<std::size_t>(v)] = true;
    for (int v = 0; v < c.N; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(p.hasPathTo(v), reached[static_cast<std::size_t>(v)]);
        EXPECT_EQ(p.getFromVertex(v), c.from[static_cast<std::size_t>(v)]);
    }
    EXPECT_EQ(out.text().find("Abort"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Graphs, SearchTest, testing::ValuesIn(searchCases),
                         [](const testing::TestParamInfo<SearchCase>& info) {
                             return std::string(info.param.name);
                         });

// The output format itself, written out once in full rather than built.
TEST(PathsTest, BreadthFirstOnTheCycleWritesExactlyThis) {
    const Graph g = graphFor(6, cycle6);
    CoutCapture out;
    const Paths p(&g, 0, true);
    EXPECT_EQ(out.text(),
              "Enqueue 0\n"
              "Dequeue  0\n"
              "getAdjVertices() find vertices adjacent to 0: 1, 5, \n"
              "Dequeue  1\n"
              "getAdjVertices() find vertices adjacent to 1: 0, 2, \n"
              "Dequeue  5\n"
              "getAdjVertices() find vertices adjacent to 5: 4, 0, \n"
              "Dequeue  2\n"
              "getAdjVertices() find vertices adjacent to 2: 1, 3, \n"
              "Dequeue  4\n"
              "getAdjVertices() find vertices adjacent to 4: 3, 5, \n"
              "Dequeue  3\n"
              "getAdjVertices() find vertices adjacent to 3: 2, 4, \n"
              "The fromVertex[ ] array data member of the Path instance contains: \n"
              "-1, 0, 1, 2, 5, 0, \n");
}

TEST(PathsTest, RootOutOfRangeIsRejectedBeforeAnySearch) {
    const Graph g = graphFor(6, cycle6);
    for (const bool breadthFirst : {true, false}) {
        for (const int root : {-1, 6}) {
            SCOPED_TRACE(root);
            CoutCapture out;
            try {
                const Paths p(&g, root, breadthFirst);
                ADD_FAILURE() << "no exception";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(),
                             "DepthFirstPaths constructor: root vertex is out of range. Abort.");
            }
            EXPECT_EQ(out.text(), "DepthFirstPaths constructor: vertex " + std::to_string(root) +
                                      "is out of bounds 0, 5. Abort.\n");
        }
    }
    const Graph empty(0);
    CoutCapture out;
    EXPECT_THROW(Paths(&empty, 0, true), std::invalid_argument);
    EXPECT_EQ(out.text(), "DepthFirstPaths constructor: vertex 0is out of bounds 0, -1. Abort.\n");
}

TEST(PathsTest, QueriesOutOfRangeSayWhyAndAnswerNo) {
    const Graph g = graphFor(6, cycle6);
    std::optional<Paths> p;
    {
        CoutDiscard quiet;
        p.emplace(&g, 0, true);
    }
    CoutCapture out;
    EXPECT_FALSE(p->hasPathTo(6));
    EXPECT_FALSE(p->hasPathTo(-1));
    EXPECT_EQ(p->getFromVertex(6), -1);
    EXPECT_EQ(p->getFromVertex(-2147483647 - 1), -1);
    EXPECT_EQ(out.text(),
              "hasPathTo(): vertex 6is out of bounds 0, 5. Abort.\n"
              "hasPathTo(): vertex -1is out of bounds 0, 5. Abort.\n"
              "fromVertex(): vertex 6is out of bounds 0, 5. Abort.\n"
              "fromVertex(): vertex -2147483648is out of bounds 0, 5. Abort.\n");
}

// dfs and bfs called directly, as a caller may call them after the constructor's search: the
// same calls, each search in its own row, each with what it must write.
struct DirectCallCase {
    const char* name;
    bool breadthFirst;
    const char* text;
};

void PrintTo(const DirectCallCase& c, std::ostream* os) { *os << c.name; }

std::string directCallName(const testing::TestParamInfo<DirectCallCase>& info) {
    return info.param.name;
}

// The constructor's search from 2, with its own output out of the way.
void buildQuietly(std::optional<Paths>& p, const Graph& g, bool breadthFirst) {
    CoutDiscard quiet;
    p.emplace(&g, 2, breadthFirst);
}

void search(Paths& p, bool breadthFirst, const Graph& g, int vid) {
    if (breadthFirst) {
        p.bfs(&g, vid);
    } else {
        p.dfs(&g, vid);
    }
}

// From a start outside the arrays the result stays as it was; dfs says why, bfs writes nothing
// (the constructor is the one that reports a bad root).
const DirectCallCase outOfRangeStartCases[] = {
    {"DepthFirst", false,
     "dfs(): vertex 6is out of bounds 0, 5. Abort.\n"
     "dfs(): vertex -1is out of bounds 0, 5. Abort.\n"},
    {"BreadthFirst", true, ""},
};

class OutOfRangeStartTest : public testing::TestWithParam<DirectCallCase> {};

TEST_P(OutOfRangeStartTest, LeavesTheResultAlone) {
    const DirectCallCase& c = GetParam();
    const Graph g = graphFor(6, {0, 1, 2, 3});
    std::optional<Paths> p;
    buildQuietly(p, g, c.breadthFirst);
    CoutCapture out;
    search(*p, c.breadthFirst, g, 6);
    search(*p, c.breadthFirst, g, -1);
    EXPECT_EQ(out.text(), c.text);
    const bool visited[] = {false, false, true, true, false, false};
    const int from[] = {-1, -1, -1, 2, -1, -1};
    for (int v = 0; v < 6; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(p->hasPathTo(v), visited[v]);
        EXPECT_EQ(p->getFromVertex(v), from[v]);
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, OutOfRangeStartTest, testing::ValuesIn(outOfRangeStartCases),
                         directCallName);

// Either search takes any graph: over one larger than the search was built for, the ids beyond
// its arrays are passed over (by dfs with a bounds message each, by bfs without a word and
// never queued), the rest is searched, and nothing outside the arrays is read.
const DirectCallCase largerGraphCases[] = {
    {"DepthFirst", false,
     "getAdjVertices() find vertices adjacent to 0: 3, 1, \n"
     "dfs(): vertex 3is out of bounds 0, 2. Abort.\n"
     "getAdjVertices() find vertices adjacent to 1: 0, 2, \n"},
    {"BreadthFirst", true,
     "Enqueue 0\n"
     "Dequeue  0\n"
     "getAdjVertices() find vertices adjacent to 0: 3, 1, \n"
     "Dequeue  1\n"
     "getAdjVertices() find vertices adjacent to 1: 0, 2, \n"},
};

class LargerGraphTest : public testing::TestWithParam<DirectCallCase> {};

TEST_P(LargerGraphTest, PassesOverTheIdsBeyondItsArrays) {
    const DirectCallCase& c = GetParam();
    const Graph small = graphFor(3, {});
    const Graph large = graphFor(5, {0, 3, 0, 1, 3, 4, 1, 2});
    std::optional<Paths> p;
    buildQuietly(p, small, c.breadthFirst);
    CoutCapture out;
    search(*p, c.breadthFirst, large, 0);
    EXPECT_EQ(out.text(), c.text);
    const int from[] = {-1, 0, -1};
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(p->hasPathTo(v));
        EXPECT_EQ(p->getFromVertex(v), from[v]);
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, LargerGraphTest, testing::ValuesIn(largerGraphCases),
                         directCallName);

// The search as a recursive function, one call per first visit, as a reference for the
// iterative one: both must trace and record exactly the same.
void recursiveDfs(const Lists& lists, int v, std::vector<bool>& visited, Ids& from, Ids& order) {
    visited[static_cast<std::size_t>(v)] = true;
    order.push_back(v);
    for (int w : lists[static_cast<std::size_t>(v)]) {
        if (!visited[static_cast<std::size_t>(w)]) {
            recursiveDfs(lists, w, visited, from, order);
            from[static_cast<std::size_t>(w)] = v;
        }
    }
}

// Breadth-first distances from the root, -1 where it is not reached.
Ids distances(const Lists& lists, int root) {
    Ids dist(lists.size(), -1);
    std::queue<int> q;
    dist[static_cast<std::size_t>(root)] = 0;
    q.push(root);
    while (!q.empty()) {
        const int v = q.front();
        q.pop();
        for (int w : lists[static_cast<std::size_t>(v)]) {
            if (dist[static_cast<std::size_t>(w)] < 0) {
                dist[static_cast<std::size_t>(w)] = dist[static_cast<std::size_t>(v)] + 1;
                q.push(w);
            }
        }
    }
    return dist;
}

TEST(PathsTest, RandomGraphsMatchTheRecursiveSearchAndShortestPaths) {
    std::mt19937 rng(20261220);
    for (int round = 0; round < 400; ++round) {
        const int N = 1 + static_cast<int>(rng() % 12);
        Ids pairs;
        const int pairCount = static_cast<int>(rng() % 30);
        for (int i = 0; i < 2 * pairCount; ++i) pairs.push_back(static_cast<int>(rng() % N));
        const int root = static_cast<int>(rng() % N);
        SCOPED_TRACE(testing::Message() << "round " << round << ", N " << N << ", root " << root);
        const Lists lists = listsFor(N, pairs);
        const Graph g = graphFor(N, pairs);

        std::vector<bool> visited(static_cast<std::size_t>(N));
        Ids from(static_cast<std::size_t>(N), -1);
        Ids order;
        recursiveDfs(lists, root, visited, from, order);
        {
            CoutCapture out;
            const Paths depth(&g, root, false);
            EXPECT_EQ(out.text(), expectedOutput(lists, false, order, from));
        }

        const Ids dist = distances(lists, root);
        std::optional<Paths> breadth;
        {
            CoutDiscard quiet;
            breadth.emplace(&g, root, true);
        }
        for (int v = 0; v < N; ++v) {
            const auto vi = static_cast<std::size_t>(v);
            EXPECT_EQ(breadth->hasPathTo(v), dist[vi] >= 0) << v;
            const int pred = breadth->getFromVertex(v);
            if (v == root || dist[vi] < 0) {
                EXPECT_EQ(pred, -1) << v;
                continue;
            }
            // One step closer to the root, along an edge.
            ASSERT_GE(pred, 0) << v;
            EXPECT_EQ(dist[static_cast<std::size_t>(pred)], dist[vi] - 1) << v;
            const Ids& predList = lists[static_cast<std::size_t>(pred)];
            EXPECT_NE(std::find(predList.begin(), predList.end(), v), predList.end()) << v;
        }
    }
}

// A recursive search would need a million nested calls here and overflow the stack.
TEST(PathsTest, DepthFirstWalksAMillionVertexPath) {
    constexpr int N = 1000000;
    Graph g(N);
    for (int v = 1; v < N; ++v) g.addEdge(v - 1, v);
    CoutDiscard quiet;
    const Paths p(&g, 0, false);
    EXPECT_TRUE(p.hasPathTo(N - 1));
    EXPECT_EQ(p.getFromVertex(N - 1), N - 2);
    EXPECT_EQ(p.getFromVertex(1), 0);
    EXPECT_EQ(p.getFromVertex(0), -1);
}

}  // namespace
