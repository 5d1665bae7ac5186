#include "graph.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iostream>
#include <utility>

namespace {

// Builds a line of ids in a buffer of its own and hands it to std::cout in large pieces: a
// listing line is one write call instead of a formatted insertion per id and separator. The
// bytes and the flush at the end of the line are the same either way.
class LineWriter {
public:
    template <std::size_t size>
    void text(const char (&literal)[size]) {
        constexpr std::size_t length = size - 1;
        static_assert(length <= sizeof buffer, "a piece of text fits the buffer");
        if (sizeof buffer - used < length) spill();
        std::copy(literal, literal + length, buffer + used);
        used += length;
    }
    void id(int vid) {
        if (sizeof buffer - used < kMaxIdChars) spill();
        used = static_cast<std::size_t>(
            std::to_chars(buffer + used, buffer + sizeof buffer, vid).ptr - buffer);
    }
    void entries(const Node* head) {
        for (const Node* tv = head; tv != nullptr; tv = tv->next) {
            id(tv->id);
            text(", ");
        }
    }
    // The line is flushed as it ends, so that a listing or a trace appears line by line and
    // an interrupted run keeps every line already written.
    void endLine() {
        text("\n");
        spill();
        std::cout.flush();
    }

private:
    static constexpr std::size_t kMaxIdChars = 11;  // "-2147483648"

    void spill() {
        std::cout.write(buffer, static_cast<std::streamsize>(used));
        used = 0;
    }

    char buffer[4096];
    std::size_t used = 0;
};

}  // namespace

Node::Node(int id) : id(id), next(nullptr) {}

Graph::Graph(int N)
    : adj(static_cast<std::size_t>(N > 0 ? N : 0), nullptr),
      p_edgeCount(0),
      p_vertexCount(N > 0 ? N : 0) {}

Graph::Graph(int N, int pairCount, const int* pairs) : Graph(N) {
    for (int i = 0; i < pairCount; ++i) {
        addEdge(pairs[2 * i], pairs[2 * i + 1]);
    }
}

Graph::Graph(const Graph& other) : Graph(other.p_vertexCount) {
    for (int v = 0; v < p_vertexCount; ++v) {
        Node** link = &adj[v];
        for (const Node* from = other.adj[v]; from != nullptr; from = from->next) {
            *link = &nodes.emplace_back(from->id);
            link = &(*link)->next;
        }
    }
    p_edgeCount = other.p_edgeCount;
}

// Copy, then swap: the old lists leave with the copy and are freed with it, and a failed copy
// leaves this graph as it was. Swapping node stores moves no Node, so every link stays valid.
Graph& Graph::operator=(const Graph& other) {
    Graph copy(other);
    std::swap(adj, copy.adj);
    std::swap(p_edgeCount, copy.p_edgeCount);
    std::swap(p_vertexCount, copy.p_vertexCount);
    std::swap(nodes, copy.nodes);
    return *this;
}

Graph::~Graph() = default;

bool Graph::inRange(int vid) const { return vid >= 0 && vid < p_vertexCount; }

void Graph::addEdge(int va, int vb) {
    if (!inRange(va) || !inRange(vb)) {
        reportOutOfBounds(vertexCount(), "AddEdge: edge ", va, ", ", vb);
        return;
    }
    if (va == vb) {
        std::cout << "AddEdge: edge " << va << ", " << vb << "is a self-referencing loop. Abort."
                  << std::endl;
        return;
    }
    addAdj(va, vb);
    addAdj(vb, va);
    ++p_edgeCount;
}

void Graph::addAdj(int va, int vb) {
    if (!inRange(va) || !inRange(vb)) {
        reportOutOfBounds(vertexCount(), "addAdj: adjacency ", va, ", ", vb);
        return;
    }
    if (va == vb) {
        std::cout << "addAdj: adjacency " << va << ", " << vb
                  << "is a self-referencing loop. Abort." << std::endl;
        return;
    }
    // One pass does both jobs: it looks for vb and ends on the null link after the tail.
    Node** link = &adj[va];
    for (; *link != nullptr; link = &(*link)->next) {
        if ((*link)->id == vb) {
            std::cout << "addAdj(): duplicate adjacency " << vb << " already exists for " << va
                      << ". Ignorning add for " << vb << std::endl;
            return;
        }
    }
    *link = &nodes.emplace_back(vb);
}

const Node* Graph::getAdjVertices(int vid) const {
    // The trace is the program's fixed output, not a debugging aid: the switch stays on, and
    // the dialog's transcripts pin every line it writes.
    constexpr bool debug = true;
    if (debug) {
        std::cout << "getAdjVertices() find vertices adjacent to " << vid << ": ";
    }
    if (!inRange(vid)) {
        reportOutOfBounds(vertexCount(), "getAdjVertices: vertex ", vid);
        return nullptr;
    }
    if (debug) {
        LineWriter line;
        line.entries(adj[vid]);
        line.endLine();
    }
    return adj[vid];
}

int Graph::vertexCount() const { return p_vertexCount; }

int Graph::edgeCount() const { return p_edgeCount; }

int Graph::degree(int vid) const {
    int count = 0;
    if (inRange(vid)) {
        for (const Node* tv = adj[vid]; tv != nullptr; tv = tv->next) {
            ++count;
        }
    }
    return count;
}

void Graph::printAdj() const {
    std::cout << "\nAdjacencies: All Vertices and their respective adj lists:" << std::endl;
    LineWriter line;
    for (int i = 0; i < vertexCount(); ++i) {
        line.id(i);
        line.text(": ");
        line.entries(adj[i]);
        line.endLine();
    }
}
