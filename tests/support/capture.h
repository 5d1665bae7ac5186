#ifndef GRAPH_PATHS_TESTS_CAPTURE_H
#define GRAPH_PATHS_TESTS_CAPTURE_H

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

// Sends std::cout into a string for the life of the object.
class CoutCapture {
public:
    CoutCapture() : old(std::cout.rdbuf(buffer.rdbuf())) {}
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    ~CoutCapture() { std::cout.rdbuf(old); }

    std::string text() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* old;
};

// Sends std::cout nowhere for the life of the object, for runs whose output is too large to
// keep. Everything is still formatted, into a small buffer that each flush empties, as a fast
// device would take it.
class CoutDiscard {
public:
    CoutDiscard() : old(std::cout.rdbuf(&sink)) {}
    CoutDiscard(const CoutDiscard&) = delete;
    CoutDiscard& operator=(const CoutDiscard&) = delete;
    ~CoutDiscard() { std::cout.rdbuf(old); }

private:
    class Sink : public std::streambuf {
    public:
        Sink() { setp(buffer, buffer + sizeof buffer); }

    protected:
        int_type overflow(int_type c) override {
            setp(buffer, buffer + sizeof buffer);
            return traits_type::not_eof(c);
        }
        int sync() override {
            setp(buffer, buffer + sizeof buffer);
            return 0;
        }

    private:
        char buffer[4096];
    };

    Sink sink;
    std::streambuf* old;
};

#endif  // GRAPH_PATHS_TESTS_CAPTURE_H
