#include "paths.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <queue>
#include <stdexcept>
#include <vector>

Paths::Paths(const Graph* g, int vid, bool doBreadthFirstSearch)
    : rootVid(-1), N(g->vertexCount()) {
    if (!inRange(vid)) {
        Graph::reportOutOfBounds(N, "DepthFirstPaths constructor: vertex ", vid);
        throw std::invalid_argument(
            "DepthFirstPaths constructor: root vertex is out of range. Abort.");
    }
    rootVid = vid;
    const auto size = static_cast<std::size_t>(N);
    wasVisited.reset(new bool[size]());
    fromVertex.reset(new int[size]);
    std::fill(fromVertex.get(), fromVertex.get() + size, -1);

    if (doBreadthFirstSearch) {
        bfs(g, vid);
    } else {
        dfs(g, vid);
    }

    LineWriter line;
    line.text("The fromVertex[ ] array data member of the Path instance contains: ");
    line.endLine();
    for (int i = 0; i < N; ++i) {
        line.id(fromVertex[i]);
        line.text(", ");
    }
    line.endLine();
}

Paths::~Paths() = default;

bool Paths::inRange(int vid) const { return vid >= 0 && vid < N; }

// Iterative, with one frame per vertex on the current path, so that a long chain of first
// visits cannot overflow the call stack. Each frame keeps a cursor to the rest of its list:
// the walk resumes where a recursive call would have returned to, so the vertices are reached
// (and traced) in exactly the order of the recursive search.
void Paths::dfs(const Graph* g, int vid) {
    if (!inRange(vid)) {
        Graph::reportOutOfBounds(N, "dfs(): vertex ", vid);
        return;
    }
    struct Frame {
        int vid;
        const Node* rest;  // entries of vid's list not yet looked at
    };
    std::vector<Frame> stack;
    wasVisited[vid] = true;
    stack.push_back({vid, g->getAdjVertices(vid)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.rest == nullptr) {
            stack.pop_back();
            continue;
        }
        const int w = top.rest->id;
        top.rest = top.rest->next;
        if (!inRange(w)) {  // only from a graph other than the one this object was built on
            Graph::reportOutOfBounds(N, "dfs(): vertex ", w);
            continue;
        }
        if (!wasVisited[w]) {
            // Set before w's own walk rather than after it: nothing reads it in between.
            fromVertex[w] = top.vid;
            wasVisited[w] = true;
            stack.push_back({w, g->getAdjVertices(w)});
        }
    }
}

// A vertex is marked when it is queued, not when it is taken out, so it is queued at most once
// and its fromVertex is the first dequeued vertex whose list holds it.
void Paths::bfs(const Graph* g, int rootVid) {
    // The trace is the program's fixed output, not a debugging aid: the switch stays on, and
    // the dialog's transcripts pin every line it writes.
    constexpr bool debug = true;
    if (!inRange(rootVid)) {  // the constructor has checked it; a direct call may not have
        return;
    }
    std::queue<int> q;
    q.push(rootVid);
    LineWriter line;
    if (debug) {
        line.text("Enqueue ");
        line.id(rootVid);
        line.endLine();
    }
    wasVisited[rootVid] = true;
    while (!q.empty()) {
        const int frontVid = q.front();
        q.pop();
        if (debug) {
            line.text("Dequeue  ");
            line.id(frontVid);
            line.endLine();
        }
        for (const Node* tv = g->getAdjVertices(frontVid); tv != nullptr; tv = tv->next) {
            const int w = tv->id;
            if (inRange(w) && !wasVisited[w]) {
                wasVisited[w] = true;
                q.push(w);
                fromVertex[w] = frontVid;
            }
        }
    }
}

bool Paths::hasPathTo(int vb) const {
    if (!inRange(vb)) {
        Graph::reportOutOfBounds(N, "hasPathTo(): vertex ", vb);
        return false;
    }
    return wasVisited[vb];
}

int Paths::getFromVertex(int vid) const {
    if (!inRange(vid)) {
        Graph::reportOutOfBounds(N, "fromVertex(): vertex ", vid);
        return -1;
    }
    return fromVertex[vid];
}
