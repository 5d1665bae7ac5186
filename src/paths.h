#ifndef GRAPH_PATHS_PATHS_H
#define GRAPH_PATHS_PATHS_H

#include <memory>

#include "graph.h"

/// The result of one search over a Graph from one root: which vertices it reached and from
/// which vertex each was first reached. The search, its trace and a dump of the result all
/// happen in the constructor; afterwards the object needs no graph.
class Paths {
public:
    /// Checks vid, then runs bfs(g, vid) or dfs(g, vid) over the graph g points to and writes
    /// the fromVertex dump. A vid outside 0..N-1 writes a bounds message and throws
    /// std::invalid_argument; nothing is allocated before that.
    Paths(const Graph* g, int vid, bool doBreadthFirstSearch);
    Paths(const Paths&) = delete;
    Paths& operator=(const Paths&) = delete;
    ~Paths();

    /// Depth-first search from vid over the vertices not yet visited, in list order; its trace
    /// is the getAdjVertices line of each vertex it reaches. g may be any graph, not only the
    /// one this object was built on: a vid or a neighbour id outside 0..N-1 of this object
    /// gets a bounds message and is passed over.
    void dfs(const Graph* g, int vid);
    /// Breadth-first search from rootVid, tracing the root's enqueue and every dequeue. A
    /// rootVid outside 0..N-1 returns at once and writes nothing (the constructor has already
    /// refused it, with its message); neighbour ids outside 0..N-1 are passed over.
    void bfs(const Graph* g, int rootVid);
    /// Whether the search reached vb; false, after a bounds message, for vb out of range.
    bool hasPathTo(int vb) const;
    /// The vertex from which vid was first reached; -1 for the root, for a vertex never
    /// reached and, after a bounds message, for vid out of range.
    int getFromVertex(int vid) const;

private:
    bool inRange(int vid) const;

    int rootVid;
    int N;
    std::unique_ptr<bool[]> wasVisited;  // true for every vertex reached, the root included
    // fromVertex[v] == -1 exactly for the root and for vertices never reached; following it
    // from any reached vertex leads back to the root.
    std::unique_ptr<int[]> fromVertex;
};

#endif  // GRAPH_PATHS_PATHS_H
