#include "graph.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iostream>
#include <utility>

namespace {

// Builds a line of ids in a buffer of its own and hands it to std::cout's buffer in large
// pieces: a listing line is one write call instead of a formatted insertion per id and
// separator. The bytes and the flush at the end of the line are the same either way.
//
// A listing can be written thousands of times over, so the loop over a list keeps its place
// in a local pointer: a member would have to be stored and loaded again around every
// character written, since a char store may alias it. The buffer is handed over at the same
// points as ever (an id that might not fit, a separator that does not), so a line longer than
// the buffer reaches the stream in the same pieces.
class LineWriter {
public:
    LineWriter() = default;
    LineWriter(const LineWriter&) = delete;  // end points into the writer's own buffer
    LineWriter& operator=(const LineWriter&) = delete;

    template <std::size_t size>
    void text(const char (&literal)[size]) {
        constexpr std::size_t length = size - 1;
        static_assert(length <= kCapacity, "a piece of text fits the buffer");
        if (static_cast<std::size_t>(limit() - end) < length) spill();
        end = std::copy(literal, literal + length, end);
    }
    void id(int vid) {
        if (static_cast<std::size_t>(limit() - end) < kMaxIdChars) spill();
        end = std::to_chars(end, limit(), vid).ptr;
    }
    void entries(const Node* head) {
        char* at = end;
        char* const last = limit();
        for (const Node* tv = head; tv != nullptr; tv = tv->next) {
            if (static_cast<std::size_t>(last - at) < kMaxIdChars) at = spill(at);
            at = std::to_chars(at, last, tv->id).ptr;
            if (last - at < 2) at = spill(at);
            at[0] = ',';
            at[1] = ' ';
            at += 2;
        }
        end = at;
    }
    // The line is flushed as it ends, so that a listing or a trace appears line by line and
    // an interrupted run keeps every line already written: what std::cout.flush does, less
    // its guard object, as with spill.
    void endLine() {
        text("\n");
        spill();
        if (std::cout.good() && std::cout.rdbuf()->pubsync() == -1) {
            std::cout.setstate(std::ios::badbit);
        }
    }

private:
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kMaxIdChars = 11;  // "-2147483648"

    char* limit() { return buffer + kCapacity; }

    // What std::cout.write does, less its guard object: the stream's buffer takes the bytes,
    // and a short take marks the stream bad (which throws where the stream is set to).
    void spill() {
        const auto length = static_cast<std::streamsize>(end - buffer);
        if (std::cout.good() && std::cout.rdbuf()->sputn(buffer, length) != length) {
            std::cout.setstate(std::ios::badbit);
        }
        end = buffer;
    }
    char* spill(char* at) {
        end = at;
        spill();
        return end;
    }

    char buffer[kCapacity];
    char* end = buffer;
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
