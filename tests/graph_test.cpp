/*
 * Checks Graph from outside, comparing both the adjacency lists it holds and the exact text it
 * writes to std::cout. The tests build a graph from a flat array of vertex pairs or by adding
 * edges, then read it back through two helpers, one giving a list's ids and one giving the whole
 * printed listing. Both swap the stream buffer of std::cout for their own duration, so they can
 * run while a test has its own capture open. Message texts are compared character by character, so
 * any change to Graph's wording or spacing has to be repeated here.
 */
#include "graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture.h"

namespace {

// The ids of vid's list, in order, read without the trace getAdjVertices writes.
std::vector<int> listOf(const Graph& g, int vid) {
    // Puts back on return whatever buffer it found, so a CoutCapture open in the caller gets none
    // of this trace.
    CoutDiscard quiet;
    std::vector<int> ids;
    for (const Node* tv = g.getAdjVertices(vid); tv != nullptr; tv = tv->next) {
        ids.push_back(tv->id);
    }
    return ids;
}

std::string listing(const Graph& g) {
    CoutCapture out;
    g.printAdj();
    return out.text();
}

using Ids = std::vector<int>;

TEST(GraphTest, ListsKeepTheOrderEdgesWereAdded) {
    // Read two at a time as edges 0-1, 0-5 and 1-2; the 3 passed below counts pairs, not array
    // elements.
    const int pairs[] = {0, 1, 0, 5, 1, 2};
    const Graph g(6, 3, pairs);
    EXPECT_EQ(listOf(g, 0), (Ids{1, 5}));
    EXPECT_EQ(listOf(g, 1), (Ids{0, 2}));
    EXPECT_EQ(listOf(g, 2), (Ids{1}));
    EXPECT_EQ(listOf(g, 5), (Ids{0}));
    EXPECT_EQ(listing(g),
              "\nAdjacencies: All Vertices and their respective adj lists:\n"
              "0: 1, 5, \n1: 0, 2, \n2: 1, \n3: \n4: \n5: 0, \n");
    EXPECT_EQ(g.edgeCount(), 3);
    EXPECT_EQ(g.degree(0), 2);
    EXPECT_EQ(g.degree(3), 0);
    // Vertices outside 0 to 5 have degree 0, the same answer as the isolated vertex 3.
    EXPECT_EQ(g.degree(6), 0);
    EXPECT_EQ(g.degree(-1), 0);
}

TEST(GraphTest, RefusedEdgesChangeNothingAndSayWhy) {
    Graph g(6);
    CoutCapture out;
    g.addEdge(-1, 3);
    g.addEdge(3, 6);
    g.addEdge(3, 3);
    EXPECT_EQ(out.text(),
              "AddEdge: edge -1, 3is out of bounds 0, 5. Abort.\n"
              "AddEdge: edge 3, 6is out of bounds 0, 5. Abort.\n"
              "AddEdge: edge 3, 3is a self-referencing loop. Abort.\n");
    EXPECT_EQ(g.edgeCount(), 0);
    EXPECT_TRUE(listOf(g, 3).empty());
}

TEST(GraphTest, RepeatedEdgeKeepsOneEntryEachWayButCountsAgain) {
    Graph g(3);
    g.addEdge(1, 2);
    CoutCapture out;
    g.addEdge(1, 2);
    g.addEdge(2, 1);
    // Each call reports twice, once per direction, starting from its first argument; that is why
    // the second pair of messages is swapped.
    EXPECT_EQ(out.text(),
              "addAdj(): duplicate adjacency 2 already exists for 1. Ignorning add for 2\n"
              "addAdj(): duplicate adjacency 1 already exists for 2. Ignorning add for 1\n"
              "addAdj(): duplicate adjacency 1 already exists for 2. Ignorning add for 1\n"
              "addAdj(): duplicate adjacency 2 already exists for 1. Ignorning add for 2\n");
    EXPECT_EQ(listOf(g, 1), (Ids{2}));
    EXPECT_EQ(listOf(g, 2), (Ids{1}));
    // One stored edge plus two refused repeats gives 3, so the count can exceed the number of
    // distinct edges.
    EXPECT_EQ(g.edgeCount(), 3);
}

TEST(GraphTest, AddAdjAddsOneDirectionAndChecksItsOwnArguments) {
    Graph g(4);
    CoutCapture out;
    g.addAdj(0, 3);
    g.addAdj(0, 1);
    g.addAdj(0, 3);
    g.addAdj(4, 0);
    g.addAdj(0, -2);
    g.addAdj(2, 2);
    EXPECT_EQ(out.text(),
              "addAdj(): duplicate adjacency 3 already exists for 0. Ignorning add for 3\n"
              "addAdj: adjacency 4, 0is out of bounds 0, 3. Abort.\n"
              "addAdj: adjacency 0, -2is out of bounds 0, 3. Abort.\n"
              "addAdj: adjacency 2, 2is a self-referencing loop. Abort.\n");
    EXPECT_EQ(listOf(g, 0), (Ids{3, 1}));
    EXPECT_TRUE(listOf(g, 3).empty());
    // Only addEdge raises the count; the two entries stored through addAdj leave it at 0.
    EXPECT_EQ(g.edgeCount(), 0);
}

TEST(GraphTest, GetAdjVerticesTracesTheListItReturns) {
    const int pairs[] = {2, 0, 2, 1};
    const Graph g(4, 2, pairs);
    {
        CoutCapture out;
        const Node* head = g.getAdjVertices(2);
        EXPECT_EQ(out.text(), "getAdjVertices() find vertices adjacent to 2: 0, 1, \n");
        // Fatal on purpose: a null head must end the test before the next line dereferences it.
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->id, 0);
    }
    {
        CoutCapture out;
        EXPECT_EQ(g.getAdjVertices(3), nullptr);
        EXPECT_EQ(out.text(), "getAdjVertices() find vertices adjacent to 3: \n");
    }
    {
        CoutCapture out;
        EXPECT_EQ(g.getAdjVertices(4), nullptr);
        EXPECT_EQ(g.getAdjVertices(-1), nullptr);
        // The trace prefix is written before the range check, so the refusal follows on the same
        // line.
        EXPECT_EQ(out.text(),
                  "getAdjVertices() find vertices adjacent to 4: "
                  "getAdjVertices: vertex 4is out of bounds 0, 3. Abort.\n"
                  "getAdjVertices() find vertices adjacent to -1: "
                  "getAdjVertices: vertex -1is out of bounds 0, 3. Abort.\n");
    }
}

// A list longer than the 4096 bytes the listing is built in is written whole, wherever the end
// of that buffer falls: the first ids of 0's list shift it through every place in an entry.
TEST(GraphTest, ListLongerThanTheLineBufferIsWrittenWhole) {
    constexpr int N = 1200;
    // Five starts are enough: byte 4096 falls among three-digit ids, whose entries take five
    // bytes, and leaving out one more leading id such as "1, " shifts the text by three. Modulo
    // five the shifts are 0, 3, 1, 4, 2, which is every position.
    for (int first = 1; first <= 5; ++first) {
        SCOPED_TRACE(first);
        Graph g(N);
        std::string ids;
        std::string expected = "\nAdjacencies: All Vertices and their respective adj lists:\n";
        for (int v = first; v < N; ++v) {
            g.addEdge(0, v);
            ids += std::to_string(v) + ", ";
        }
        expected += "0: " + ids + "\n";
        for (int v = 1; v < N; ++v) {
            // Ids below first got no edge, so their lists are empty; the others hold just 0.
            expected += std::to_string(v) + (v < first ? ": \n" : ": 0, \n");
        }
        EXPECT_EQ(listing(g), expected);
        CoutCapture out;
        g.getAdjVertices(0);
        EXPECT_EQ(out.text(), "getAdjVertices() find vertices adjacent to 0: " + ids + "\n");
    }
}

TEST(GraphTest, NoVerticesListsOnlyTheHeaderAndRefusesEveryEdge) {
    Graph empty(0);
    Graph negative(-5);
    // A negative size is treated as zero vertices, hence the upper bound of -1 in the messages
    // below.
    EXPECT_EQ(negative.vertexCount(), 0);
    EXPECT_EQ(listing(empty), "\nAdjacencies: All Vertices and their respective adj lists:\n");
    CoutCapture out;
    empty.addEdge(0, 0);
    negative.addEdge(0, 1);
    EXPECT_EQ(out.text(),
              "AddEdge: edge 0, 0is out of bounds 0, -1. Abort.\n"
              "AddEdge: edge 0, 1is out of bounds 0, -1. Abort.\n");
}

// Copies must own their lists: ASan reports a shared list as a double free or a use after free
// when the original goes away first.
TEST(GraphTest, CopiesAreDeepAndIndependent) {
    const int pairs[] = {0, 1, 1, 2, 2, 0};
    auto original = std::make_unique<Graph>(4, 3, pairs);
    Graph copy(*original);
    // Starts larger than the source and with an edge of its own, so assignment has to replace both
    // the size and the old lists.
    Graph assigned(7);
    assigned.addEdge(5, 6);
    assigned = *original;
    // Added after both copies were made, so 3 may show up in the original's list only.
    original->addEdge(0, 3);
    EXPECT_EQ(listOf(*original, 0), (Ids{1, 2, 3}));
    original.reset();

    copy.addEdge(1, 3);
    EXPECT_EQ(listOf(copy, 1), (Ids{0, 2, 3}));
    EXPECT_EQ(copy.edgeCount(), 4);
    EXPECT_EQ(listOf(assigned, 0), (Ids{1, 2}));
    EXPECT_EQ(listOf(assigned, 1), (Ids{0, 2}));
    EXPECT_EQ(listOf(assigned, 2), (Ids{1, 0}));
    EXPECT_TRUE(listOf(assigned, 3).empty());
    EXPECT_EQ(assigned.vertexCount(), 4);
    EXPECT_EQ(assigned.edgeCount(), 3);

    const Graph* self = &assigned;
    // Self-assignment must keep the lists; releasing them before copying would lose the source.
    assigned = *self;
    EXPECT_EQ(listOf(assigned, 2), (Ids{1, 0}));
}

// A copy, made or assigned, lists what the original lists: every vertex, the last one (with
// the longest list here) included, each list in its order.
TEST(GraphTest, CopiesListWhatTheOriginalLists) {
    const int pairs[] = {3, 0, 0, 1, 2, 3, 1, 3};
    const Graph original(4, 4, pairs);
    const Graph copy(original);
    // Smaller than the source this time, so assignment has to grow from 2 vertices to 4.
    Graph assigned(2);
    assigned.addEdge(0, 1);
    assigned = original;
    const std::string expected =
        "\nAdjacencies: All Vertices and their respective adj lists:\n"
        "0: 3, 1, \n1: 0, 3, \n2: 3, \n3: 0, 2, 1, \n";
    EXPECT_EQ(listing(original), expected);
    EXPECT_EQ(listing(copy), expected);
    EXPECT_EQ(listing(assigned), expected);
}

}  // namespace
