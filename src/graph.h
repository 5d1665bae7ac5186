#ifndef GRAPH_PATHS_GRAPH_H
#define GRAPH_PATHS_GRAPH_H

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <deque>
#include <iostream>
#include <vector>

/// One entry of a vertex's adjacency list.
struct Node {
    explicit Node(int id);

    int id;      ///< vertex id of the neighbour
    Node* next;  ///< next entry of the same list; null at the tail
};

/// An undirected graph on the vertices 0..N-1, kept as one singly linked adjacency list per
/// vertex. Every operation reports its own problems on standard output and returns normally.
///
/// Invariants: every id in the list of v lies in 0..N-1, differs from v and occurs once; the
/// entries keep the order in which they were added; every Node belongs to exactly one list of
/// exactly one Graph, which holds it in its node store and frees it with the graph.
class Graph {
public:
    /// A graph with N vertices and no edges. A negative N gives a graph with no vertices.
    explicit Graph(int N);
    /// A graph with N vertices and the pairCount edges pairs[0]-pairs[1], pairs[2]-pairs[3], ...
    /// offered to addEdge in that order.
    Graph(int N, int pairCount, const int* pairs);
    /// Deep copy: the new graph owns lists of its own, in the same order.
    Graph(const Graph& other);
    /// Deep copy; the lists held before are freed.
    Graph& operator=(const Graph& other);
    ~Graph();

    /// Adds the undirected edge {va, vb}, both directions; refuses ids out of range and loops.
    void addEdge(int va, int vb);
    /// Appends vb to the list of va, unless it is out of range, a loop or already there.
    void addAdj(int va, int vb);
    /// Head of the list of vid, null when it is empty or vid is out of range. Writes a trace
    /// line. The list belongs to the graph and stays valid while the graph lives.
    const Node* getAdjVertices(int vid) const;
    /// N, the number of vertices.
    int vertexCount() const;
    /// Number of addEdge calls that passed the range and loop checks, repeated pairs included.
    int edgeCount() const;
    /// Length of the list of vid; 0 for a vid out of range.
    int degree(int vid) const;
    /// Writes every vertex's list, one line per vertex.
    void printAdj() const;

    /// Writes the message of every range check, for a graph of vertexCount vertices: the
    /// pieces that name the operation and the values refused, then "is out of bounds 0, "
    /// (against the last piece, with no space), vertexCount - 1, ". Abort." and an end of line.
    template <typename... Pieces>
    static void reportOutOfBounds(int vertexCount, const Pieces&... pieces) {
        (std::cout << ... << pieces)
            << "is out of bounds 0, " << vertexCount - 1 << ". Abort." << std::endl;
    }

private:
    bool inRange(int vid) const;

    std::vector<Node*> adj;  // one head per vertex, null while it has no neighbour
    int p_edgeCount;
    int p_vertexCount;
    // Every Node of every list, packed in blocks: adding never moves an entry, so the links
    // stay valid, and the graph's lists take 16 bytes an entry instead of a heap block each.
    std::deque<Node> nodes;
};

/// Builds a line of output in a buffer of its own and writes it as it ends: one write call a
/// line, instead of a formatted insertion per piece and a std::endl. The graph, the search and
/// the dialog write their frequent lines through one; the bytes and the flush points are those
/// of std::cout << ... << std::endl. A line built whole goes straight to the descriptor that
/// std::cout's buffer writes to, when it has one, after that buffer is flushed; a line of which
/// a piece was handed to that buffer before (put) goes on through it, and so does every line
/// while std::cout writes into some other buffer. That buffer holds nothing at a line's end but
/// a prompt whose read did not come (input ended): every other text written through std::cout
/// ends with std::endl or a read. A failed write marks std::cout bad, which throws where the
/// stream is set to.
///
/// A listing can be written thousands of times over, so the loop over a list keeps its place
/// in a local pointer: a member would have to be stored and loaded again around every
/// character written, since a char store may alias it. A line longer than the buffer reaches
/// the stream in pieces of at most its size.
class LineWriter {
public:
    LineWriter();
    LineWriter(const LineWriter&) = delete;  // end points into the writer's own buffer
    LineWriter& operator=(const LineWriter&) = delete;

    /// Appends a text given as a literal.
    template <std::size_t size>
    void text(const char (&literal)[size]) {
        constexpr std::size_t length = size - 1;
        static_assert(length <= kCapacity, "a piece of text fits the buffer");
        if (static_cast<std::size_t>(limit() - end) < length) put();
        end = std::copy(literal, literal + length, end);
    }
    /// Appends vid in decimal.
    void id(int vid) {
        if (static_cast<std::size_t>(limit() - end) < kMaxIdChars) put();
        end = std::to_chars(end, limit(), vid).ptr;
    }
    /// Appends the id of every entry of a list from head, each followed by ", ".
    void entries(const Node* head);
    /// Appends the end of line and flushes the line, so that it appears as it ends and an
    /// interrupted run keeps every line already written.
    void endLine();
    /// Hands what the buffer holds to std::cout's buffer without flushing it: the start of a
    /// line that another writer goes on with.
    void put();
    /// Hands a prompt to std::cout's buffer without flushing it: the read after it flushes it,
    /// and the writer's next line is one of its own.
    void prompt();

private:
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kMaxIdChars = 11;  // "-2147483648"

    char* limit() { return buffer + kCapacity; }
    char* spill(char* at);
    bool writeLine();

    char buffer[kCapacity]{};
    char* end = buffer;
    const std::streambuf* file = nullptr;  // std::cout's own buffer, when it writes to a file
    int descriptor = -1;                   // the descriptor it writes to, or -1
    bool handed = false;  // part of this line already went to std::cout's buffer
};

#endif  // GRAPH_PATHS_GRAPH_H
