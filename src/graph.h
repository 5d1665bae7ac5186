#ifndef GRAPH_PATHS_GRAPH_H
#define GRAPH_PATHS_GRAPH_H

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

#endif  // GRAPH_PATHS_GRAPH_H
