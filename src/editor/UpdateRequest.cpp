#include "editor/UpdateRequest.h"

UpdateRequest::UpdateRequest(const juce::String& address, int timeoutMs)
    : juce::Thread("update request"), endpoint(address), connectionTimeoutMs(timeoutMs)
{
    startThread();
}

UpdateRequest::~UpdateRequest()
{
    cancel();
    stopThread(connectionTimeoutMs + 1000);
}

void UpdateRequest::cancel()
{
    // Either the request sees the flag before it starts, or it is cancelled.
    signalThreadShouldExit();
    const juce::ScopedLock lock(streamLock);
    if (stream != nullptr)
        stream->cancel();
}

void UpdateRequest::run()
{
    // A plain GET; the time-out covers connecting and a server that stops sending.
    juce::WebInputStream request(juce::URL(endpoint), false);
    request.withConnectionTimeout(connectionTimeoutMs).withNumRedirectsToFollow(5);
    {
        const juce::ScopedLock lock(streamLock);
        stream = &request;
    }
    if (!threadShouldExit() && request.connect(nullptr))
    {
        status = request.getStatusCode();
        bool whole = false;
        text = readFirstLine(request, whole);
        // A server that is cut off after the line (it sent more than is read)
        // still gave its answer; one cut off before it did not.
        if ((!whole && request.isError()) || threadShouldExit())
            status = 0;
    }
    {
        const juce::ScopedLock lock(streamLock);
        stream = nullptr;
    }
    done = true;
}

juce::String UpdateRequest::readFirstLine(juce::WebInputStream& request, bool& whole)
{
    // Byte by byte: a read returns as soon as its byte is there, so a server
    // sending slowly cannot hold a longer read, and cancelling is seen between
    // bytes. The line ends at the first line break after something else.
    juce::MemoryOutputStream line;
    bool seenText = false;
    char byte = 0;
    while (line.getDataSize() < static_cast<size_t>(maxAnswerBytes) && !threadShouldExit() &&
           request.read(&byte, 1) == 1)
    {
        if (byte == '\n' && seenText)
        {
            whole = true;
            break;
        }
        seenText = seenText || !juce::CharacterFunctions::isWhitespace(static_cast<juce::juce_wchar>(byte));
        line.writeByte(byte);
    }
    whole = whole || line.getDataSize() >= static_cast<size_t>(maxAnswerBytes);
    return line.toString();
}
