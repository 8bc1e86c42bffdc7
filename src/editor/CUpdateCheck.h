#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class UpdateRequest;

// The update check: asks the update server for the newest version on a thread
// of its own and shows the answer on the message thread, which never waits
// for the network. A check takes at most 5 s whatever the server does: then
// its request is cancelled and the server reported unreachable. One check
// runs at a time; a request still winding down never holds up the next one.
class CUpdateCheck : private juce::Timer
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
    bool isChecking() const { return current != nullptr; }

private:
    void timerCallback() override;
    void showAnswer(int statusCode, const juce::String& answer);

    juce::Component& parent;
    juce::String websiteAddress;
    std::unique_ptr<UpdateRequest> current;
    juce::uint32 startedAt = 0; // millisecond counter
    // Requests cancelled at their deadline whose threads have not ended yet.
    std::vector<std::unique_ptr<UpdateRequest>> cancelled;
};
