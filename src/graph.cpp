#include "graph.h"

#include <cstddef>
#include <iostream>
#include <utility>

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

// Delegating to Graph(int) makes the object complete before the first Node is copied, so a
// failed allocation half way runs the destructor and frees what was already copied.
Graph::Graph(const Graph& other) : Graph(other.p_vertexCount) {
    for (int v = 0; v < p_vertexCount; ++v) {
        Node** link = &adj[v];
        for (const Node* from = other.adj[v]; from != nullptr; from = from->next) {
            *link = new Node(from->id);
            link = &(*link)->next;
        }
    }
    p_edgeCount = other.p_edgeCount;
}

// Copy, then swap: the old lists leave with the copy and are freed by its destructor, and a
// failed copy leaves this graph as it was.
Graph& Graph::operator=(const Graph& other) {
    Graph copy(other);
    std::swap(adj, copy.adj);
    std::swap(p_edgeCount, copy.p_edgeCount);
    std::swap(p_vertexCount, copy.p_vertexCount);
    return *this;
}

Graph::~Graph() {
    for (int v = 0; v < p_vertexCount; ++v) {
        Node* entry = adj[v];
        while (entry != nullptr) {
            Node* next = entry->next;
            delete entry;
            entry = next;
        }
    }
}

bool Graph::inRange(int vid) const { return vid >= 0 && vid < p_vertexCount; }

void Graph::addEdge(int va, int vb) {
    if (!inRange(va) || !inRange(vb)) {
        std::cout << "AddEdge: edge " << va << ", " << vb << "is out of bounds 0, "
                  << vertexCount() - 1 << ". Abort." << std::endl;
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
        std::cout << "addAdj: adjacency " << va << ", " << vb << "is out of bounds 0, "
                  << vertexCount() - 1 << ". Abort." << std::endl;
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
    *link = new Node(vb);
}

const Node* Graph::getAdjVertices(int vid) const {
    constexpr bool debug = true;
    if (debug) {
        std::cout << "getAdjVertices() find vertices adjacent to " << vid << ": ";
    }
    if (!inRange(vid)) {
        std::cout << "getAdjVertices: vertex " << vid << "is out of bounds 0, "
                  << vertexCount() - 1 << ". Abort." << std::endl;
        return nullptr;
    }
    if (debug) {
        for (const Node* tv = adj[vid]; tv != nullptr; tv = tv->next) {
            std::cout << tv->id << ", ";
        }
        std::cout << std::endl;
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
    for (int i = 0; i < vertexCount(); ++i) {
        std::cout << i << ": ";
        for (const Node* tv = adj[i]; tv != nullptr; tv = tv->next) {
            std::cout << tv->id << ", ";
        }
        std::cout << std::endl;
    }
}
