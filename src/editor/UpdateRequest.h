#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// One request to the update server, on a thread of its own. It reads the
// answer's first line and never more than maxAnswerBytes, however much the
// server sends; cancel ends it within about a second, even while the server
// keeps a connection open or sends a byte now and then.
class UpdateRequest : private juce::Thread
{
public:
    // A version number is a few bytes; room for some white space before it.
    static constexpr int maxAnswerBytes = 64;

    UpdateRequest(const juce::String& endpoint, int connectionTimeoutMs);
    // Cancels the request and waits for its thread.
    ~UpdateRequest() override;

    // Any thread: the request stops reading and ends soon.
    void cancel();
    // True once the answer (or the failure) is known; then statusCode and
    // answer may be read.
    bool isDone() const { return done.load(); }
    // True when the thread is over, so the object may be destroyed at once.
    bool hasEnded() const { return !isThreadRunning(); }
    // The HTTP status, 0 when no answer came.
    int statusCode() const { return status; }
    const juce::String& answer() const { return text; }

private:
    void run() override;
    // The answer's first line; true in `whole` when it ended with its line
    // break or filled the cap, so that nothing after it matters.
    juce::String readFirstLine(juce::WebInputStream& request, bool& whole);

    const juce::String endpoint;
    const int connectionTimeoutMs;
    juce::CriticalSection streamLock;
    juce::WebInputStream* stream = nullptr; // while the request runs, for cancelling
    int status = 0;
    juce::String text;
    std::atomic<bool> done { false };
};
