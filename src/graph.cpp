#include "graph.h"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <iostream>
#include <utility>

// Lines go straight to standard output's descriptor where the library says which it is.
#if defined(__GLIBCXX__) && __has_include(<ext/stdio_filebuf.h>) && __has_include(<unistd.h>)
#define GRAPH_PATHS_DIRECT_LINES 1
#include <unistd.h>

#include <ext/stdio_filebuf.h>
#endif

// Standard output's own buffer, once the program has unsynced it from C's stdio, is a
// stdio_filebuf that reports its descriptor; a buffer put in its place (a test's capture) is not
// one, and gets every line through the stream.
LineWriter::LineWriter() {
#if defined(GRAPH_PATHS_DIRECT_LINES)
    if (auto* own = dynamic_cast<__gnu_cxx::stdio_filebuf<char>*>(std::cout.rdbuf())) {
        file = own;
        descriptor = own->fd();
    }
#endif
}

void LineWriter::entries(const Node* head) {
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

void LineWriter::endLine() {
    text("\n");
    // The stream's buffer is flushed first, and is empty but after a prompt that no read
    // followed: the line still comes after everything written before it.
    if (descriptor >= 0 && !handed && std::cout.rdbuf() == file) {
        if (std::cout.good() && (std::cout.rdbuf()->pubsync() == -1 || !writeLine())) {
            std::cout.setstate(std::ios::badbit);
        }
        end = buffer;
        return;
    }
    put();
    handed = false;
    if (std::cout.good() && std::cout.rdbuf()->pubsync() == -1) {
        std::cout.setstate(std::ios::badbit);
    }
}

bool LineWriter::writeLine() {
#if defined(GRAPH_PATHS_DIRECT_LINES)
    const char* from = buffer;
    while (from < end) {
        const ssize_t written = ::write(descriptor, from, static_cast<std::size_t>(end - from));
        if (written > 0) {
            from += written;
        } else if (written == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
#else
    return false;  // never called: without the library's descriptor, no line is written here
#endif
}

void LineWriter::put() {
    handed = true;
    const auto length = static_cast<std::streamsize>(end - buffer);
    if (std::cout.good() && std::cout.rdbuf()->sputn(buffer, length) != length) {
        std::cout.setstate(std::ios::badbit);
    }
    end = buffer;
}

void LineWriter::prompt() {
    put();
    handed = false;
}

char* LineWriter::spill(char* at) {
    end = at;
    put();
    return end;
}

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
    LineWriter line;
    if (debug) {
        line.text("getAdjVertices() find vertices adjacent to ");
        line.id(vid);
        line.text(": ");
    }
    if (!inRange(vid)) {
        line.put();
        reportOutOfBounds(vertexCount(), "getAdjVertices: vertex ", vid);
        return nullptr;
    }
    if (debug) {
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
    LineWriter line;
    line.text("\nAdjacencies: All Vertices and their respective adj lists:");
    line.endLine();
    for (int i = 0; i < vertexCount(); ++i) {
        line.id(i);
        line.text(": ");
        line.entries(adj[i]);
        line.endLine();
    }
}
