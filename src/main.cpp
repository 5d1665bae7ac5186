// graph-paths: type an undirected graph, search it breadth-first from a root of your choice,
// then ask which vertices the root reaches and from where.

#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "graph.h"
#include "paths.h"

/// Reads one integer from standard input, retrying after anything that is not one. When input
/// ends first, returns -1 and leaves std::cin failed; callers tell the two apart by !std::cin.
/// A read error throws std::ios::failure (std::cin.bad()), as every read of the dialog does.
int getIntegerInput();

namespace {

// Exit statuses.
constexpr int kInputDone = 0;  // input ended in the query loop: the normal end of a session
constexpr int kFailed = 1;     // bad count, no memory, input ended too early, no valid root,
                               // input or output failed

// Called after a failed extraction. Clears the failure and discards the rest of the line, and
// returns true; or returns false, leaving std::cin failed, when input has ended (already, or
// during the discard) so that no read can ever succeed.
bool discardBadLine() {
    if (std::cin.eof()) {
        return false;
    }
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (std::cin.eof()) {
        std::cin.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

// The system's own text for a failed read of standard input, such as "Is a directory".
std::string readErrorReason(const std::ios::failure& failure) {
    const std::error_code& code = failure.code();
    if (code.value() != 0 &&
        (code.category() == std::generic_category() || code.category() == std::system_category())) {
        return code.message();
    }
    return std::strerror(EIO);  // the stream kept no errno: name the kind of failure it was
}

int reportInputEnded() {
    std::cout << "\nInput ended before the dialog was complete." << std::endl;
    return kFailed;
}

// Reads the vertex count; false, after a message, when it is not a count of vertices.
bool readVertexCount(int& N) {
    std::cin >> N;
    if (std::cin.fail() && std::cin.eof()) {
        reportInputEnded();
        return false;
    }
    if (std::cin.fail() || N < 0) {
        std::cout << "The number of nodes must be a whole number from 0 to "
                  << std::numeric_limits<int>::max() << ". Abort." << std::endl;
        return false;
    }
    return true;
}

// Takes pairs until one holds a negative value; false when input ends first.
bool enterEdges(Graph& g, int N) {
    LineWriter pairPrompt;
    for (;;) {
        pairPrompt.text("\nEnter 2 vertex IDs (an edge pair), each between 0 and ");
        pairPrompt.id(N - 1);
        pairPrompt.text(" (separated by a space, then return): ");
        pairPrompt.prompt();
        const int x = getIntegerInput();
        const int y = getIntegerInput();  // read even when x is negative; fails at once after x did
        if (!std::cin) {
            return false;
        }
        if (x < 0 || y < 0) {
            return true;
        }
        g.addEdge(x, y);
        g.printAdj();
    }
}

// Reads the root with one extraction. A failed one stores nothing (vRoot keeps its value) and
// the rest of its line is discarded. Returns false once input has ended, even when the root
// itself was read.
bool readRoot(int& vRoot) {
    int typed = 0;
    if (std::cin >> typed) {
        vRoot = typed;
    } else {
        discardBadLine();
    }
    return !std::cin.eof();
}

// Answers queries until input ends.
int answerQueries(const Paths& p, int vRoot, int N) {
    LineWriter line;
    for (;;) {
        line.text("\nWhich vertex would you like to test against ");
        line.id(vRoot);
        line.text(",  between 0 and ");
        line.id(N - 1);
        line.text(" (enter a space, then return): ");
        line.prompt();
        const int x = getIntegerInput();
        if (!std::cin) {
            std::cout << std::endl;
            return kInputDone;
        }
        if (p.hasPathTo(x)) {
            line.text("Yes there is a path from ");
            line.id(vRoot);
            line.text(" to ");
            line.id(x);
            line.text(".");
            line.endLine();
            line.text("Vertex ");
            line.id(x);
            line.text(" is reached most directly from vertex ");
            line.put();
            const int from = p.getFromVertex(x);  // may write a message of its own, here
            line.id(from);
            line.text(".");
            line.endLine();
        } else {
            line.text("NO.  There is NO path from ");
            line.id(vRoot);
            line.text(" to ");
            line.id(x);
            line.text(".");
            line.endLine();
        }
    }
}

// Asks for a root until one is taken, and searches from it into p; returns that root. Leaves p
// empty when a rejected root can have no valid successor: the graph has no vertices, or input
// has ended.
int searchFromChosenRoot(const Graph& g, int N, std::optional<Paths>& p) {
    for (;;) {
        int vRoot = -1;
        std::cout << "\nReady to perform bfs (Breadth) search" << std::endl;
        std::cout << "which vertex between 0 and " << N - 1
                  << "(inclusive) would you like to study ? ";
        const bool inputLeft = readRoot(vRoot);
        std::cout << "Building Path Object to study vertex # " << vRoot << std::endl;
        const bool doBreadthFirst = true;
        std::cout << " Using Breadth-First-Serach... " << std::endl;
        try {
            p.emplace(&g, vRoot, doBreadthFirst);
            return vRoot;
        } catch (const std::invalid_argument& rejected) {
            std::cout << rejected.what() << std::endl;
            if (N == 0 || !inputLeft) {
                return vRoot;
            }
        }
    }
}

int runDialog() {
    std::cout << "Undirected Graphs - Paths BREADTH-First-Search (Solution) \n";
    std::cout << " How many nodes do you want in your graph(ex: 6)? ";
    int N = 0;
    if (!readVertexCount(N)) {
        return kFailed;
    }
    std::cout << "NOTE: All vertex IDs must be from zero to " << N - 1 << " (inclusive)"
              << std::endl;
    Graph g(N);
    std::cout << "Enter pairs of ids, or any negative pair of values when done entering pairs"
              << std::endl;
    std::cout << "Example: : 0 1 1 2 2 3 3 4 4 5 0 5 -1 -1 " << std::endl;
    if (!enterEdges(g, N)) {
        return reportInputEnded();
    }

    std::optional<Paths> p;
    const int vRoot = searchFromChosenRoot(g, N, p);
    return p ? answerQueries(*p, vRoot, N) : kFailed;
}

}  // namespace

int getIntegerInput() {
    int num = 0;
    std::cin >> num;
    while (std::cin.fail()) {
        if (!discardBadLine()) {
            return -1;
        }
        std::cout << "That's not an integer - please try again: ";
        std::cin >> num;
    }
    return num;
}

int main() {
    // Standard output keeps its own buffer, written once per end of line, with no stdio
    // locking per piece; standard input stays tied to it, so every prompt is flushed before a
    // read. A failed write throws, so lost output ends the program instead of passing silently.
    // So does a failed read: the reads above only tell a number from junk and from the end of
    // input, and a read error is neither, so it must never reach them as a retry.
    std::ios::sync_with_stdio(false);
    std::cout.exceptions(std::ios::badbit);
    std::cin.exceptions(std::ios::badbit);
    int status = kFailed;
    try {
        status = runDialog();
        std::cout.flush();
    } catch (const std::bad_alloc&) {
        std::cout.exceptions(std::ios::goodbit);
        std::cout << "Not enough memory for a graph of this size. Abort." << std::endl;
    } catch (const std::ios::failure& failure) {
        // Either stream may have failed; when standard output did, there is nobody left to tell.
        std::cout.exceptions(std::ios::goodbit);
        if (std::cin.bad()) {
            std::cout << "\nStandard input could not be read: " << readErrorReason(failure)
                      << ". Abort." << std::endl;
        }
    }
    std::cout.exceptions(std::ios::goodbit);
    return std::cout ? status : kFailed;
}
