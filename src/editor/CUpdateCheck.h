#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The update check: asks the update server for the newest version on a thread
// of its own (at most 5 s) and shows the answer on the message thread, which
// never waits for the network. One check runs at a time.
class CUpdateCheck : private juce::Thread, private juce::AsyncUpdater
{
public:
    // Settings in appsettings.dat; the defaults name the maker's own server.
    static constexpr const char* serverKey = "update server";
    static constexpr const char* websiteKey = "update website";
    static constexpr const char* defaultServer = "https://www.vorlasampler.com";
    static constexpr const char* defaultWebsite = "https://www.vorlasampler.com";
    static constexpr int timeoutMs = 5000;

    // Message boxes are centred over parent.
    explicit CUpdateCheck(juce::Component& parent);
    ~CUpdateCheck() override;

    // Starts a check of serverAddress + the endpoint path; OK in the
    // out-of-date box opens website. Ignored while a check is running.
    void start(const juce::String& serverAddress, const juce::String& website);
    bool isChecking() const { return isThreadRunning() || isUpdatePending(); }

private:
    void run() override;
    void handleAsyncUpdate() override;

    juce::Component& parent;
    juce::String endpoint;
    juce::String websiteAddress;
    int statusCode = 0;
    juce::String answer;
    juce::CriticalSection streamLock;
    juce::WebInputStream* stream = nullptr; // while a request runs, for cancelling
};
