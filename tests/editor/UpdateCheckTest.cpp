#include "EditorWindowFixture.h"
#include "OpenAlerts.h"
#include "editor/CUpdateCheck.h"
#include "editor/EditorCommands.h"
#include "editor/UpdateAnswer.h"

namespace
{
// An HTTP server on 127.0.0.1 that answers every GET with one status and
// body, or (silent) accepts the connection and never answers.
class LocalUpdateServer : private juce::Thread
{
public:
    LocalUpdateServer(int statusToSend, juce::String bodyToSend, bool staySilent)
        : juce::Thread("local update server"), status(statusToSend), body(std::move(bodyToSend)), silent(staySilent)
    {
        listener.createListener(0, "127.0.0.1");
        startThread();
    }
    ~LocalUpdateServer() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread(3000);
    }

    juce::String address() const { return "http://127.0.0.1:" + juce::String(listener.getBoundPort()); }
    juce::String requestLine() const
    {
        const juce::ScopedLock lock(requestLock);
        return firstRequestLine;
    }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            if (listener.waitUntilReady(true, 100) != 1)
                continue;
            std::unique_ptr<juce::StreamingSocket> client(listener.waitForNextConnection());
            if (client == nullptr)
                continue;
            juce::String request;
            char buffer[1024];
            while (!request.contains("\r\n\r\n") && client->waitUntilReady(true, 2000) == 1)
            {
                const int n = client->read(buffer, sizeof(buffer), false);
                if (n <= 0)
                    break;
                request += juce::String::fromUTF8(buffer, n);
            }
            {
                const juce::ScopedLock lock(requestLock);
                firstRequestLine = request.upToFirstOccurrenceOf("\r\n", false, false);
            }
            if (silent)
            {
                while (!threadShouldExit())
                    wait(50);
                return;
            }
            const auto utf8 = body.toStdString();
            const auto head = "HTTP/1.1 " + juce::String(status) + (status == 200 ? " OK" : " Not Found") +
                              "\r\nContent-Type: text/html\r\nContent-Length: " + juce::String(utf8.size()) +
                              "\r\nConnection: close\r\n\r\n";
            const auto whole = head.toStdString() + utf8;
            client->write(whole.data(), static_cast<int>(whole.size()));
            client->close();
        }
    }

    juce::StreamingSocket listener;
    const int status;
    const juce::String body;
    const bool silent;
    juce::CriticalSection requestLock;
    juce::String firstRequestLine;
};

// Counts message-loop timer ticks, to see that the editor stays responsive.
struct TickCounter : public juce::Timer
{
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

class UpdateCheckTest : public EditorWindowFixture
{
protected:
    juce::AlertWindow* checkAgainst(const LocalUpdateServer& server, int waitMs = 3000)
    {
        mainComponent().getAppSettings().setValue(CUpdateCheck::serverKey, server.address());
        mainComponent().performCommand(EditorCommands::checkForUpdates);
        return open_alerts::waitFor(waitMs);
    }

    void TearDown() override
    {
        open_alerts::closeAll();
        EditorWindowFixture::TearDown();
    }
};
} // namespace

TEST_F(UpdateCheckTest, AnswersOfTheServerGiveTheirMessages)
{
    const juce::String outOfDate = "You are out of date, a newer version is available: 2.71\nGo to update website now?";
    const juce::String latest = "You are using the latest version: 2.70";
    const juce::String unreachable = "Unable to reach update server.";
    struct Case
    {
        int status;
        const char* body;
        juce::String expected;
    };
    const Case cases[] = {
        { 200, "2.71", outOfDate },
        { 200, "2.71\n", outOfDate },
        { 200, "2.70", latest },
        { 200, "2.7", latest },
        { 200, "1.5 (old server)", latest },
        { 404, "<html><head><title>404 Not Found</title></head><body>404 Not Found</body></html>", unreachable },
        { 500, "2.71", unreachable },
        // Not a version number: a failure, not "up to date".
        { 200, "<html><body>Service temporarily unavailable</body></html>", unreachable },
        { 200, "", unreachable },
        { 200, "   \n", unreachable },
    };
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.status) + " " + c.body);
        LocalUpdateServer server(c.status, c.body, false);
        auto* alert = checkAgainst(server);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getName(), "Vorla Sampler Editor");
        EXPECT_EQ(open_alerts::messageOf(*alert), c.expected);
        EXPECT_EQ(server.requestLine(), "GET /download/zpk/update.php HTTP/1.1");
        // Only the out-of-date box asks (OK opens the web site, Cancel does not).
        EXPECT_EQ(alert->getNumButtons(), c.expected == outOfDate ? 2 : 1);
        open_alerts::closeAll();
    }
}

TEST_F(UpdateCheckTest, NoAnswerWithinTheTimeOutIsReportedAndTheEditorKeepsWorking)
{
    openWindow();
    LocalUpdateServer server(200, "2.71", true);
    TickCounter ticker;
    ticker.startTimer(100);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto* alert = checkAgainst(server, 12000);
    const double waited = juce::Time::getMillisecondCounterHiRes() - started;
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(open_alerts::messageOf(*alert), "Unable to reach update server.");
    EXPECT_GE(waited, CUpdateCheck::timeoutMs - 500);
    // The message loop ran all along: about ten ticks a second.
    EXPECT_GT(ticker.ticks, static_cast<int>(waited / 100.0 / 2.0));
}

TEST_F(UpdateCheckTest, NoServerAtTheAddressIsReported)
{
    openWindow();
    juce::String address;
    {
        LocalUpdateServer closedAgain(200, "2.71", false);
        address = closedAgain.address();
    }
    mainComponent().getAppSettings().setValue(CUpdateCheck::serverKey, address);
    mainComponent().performCommand(EditorCommands::checkForUpdates);
    auto* alert = open_alerts::waitFor(8000);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(open_alerts::messageOf(*alert), "Unable to reach update server.");
}

TEST(UpdateAnswer, OnlyALeadingVersionNumberCounts)
{
    using UpdateAnswer::judge;
    using UpdateAnswer::Verdict;
    EXPECT_EQ(judge(200, "2.71"), Verdict::outOfDate);
    EXPECT_EQ(judge(200, " 3"), Verdict::outOfDate);
    EXPECT_EQ(judge(200, ".5"), Verdict::upToDate);
    EXPECT_EQ(judge(200, "0"), Verdict::upToDate);
    EXPECT_EQ(judge(200, "v2.71"), Verdict::unreachable);
    EXPECT_EQ(judge(200, "-1"), Verdict::unreachable);
    EXPECT_EQ(judge(0, "2.71"), Verdict::unreachable);
    EXPECT_EQ(judge(200, "2.71 404 Not Found"), Verdict::unreachable);
}

TEST_F(UpdateCheckTest, QuittingDuringACheckDoesNotWaitForTheServer)
{
    openWindow();
    LocalUpdateServer server(200, "2.71", true);
    mainComponent().getAppSettings().setValue(CUpdateCheck::serverKey, server.address());
    mainComponent().performCommand(EditorCommands::checkForUpdates);
    pumpMessages(); // the request is under way
    const auto started = juce::Time::getMillisecondCounterHiRes();
    closeWindow();
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, CUpdateCheck::timeoutMs / 2);
    EXPECT_EQ(open_alerts::find(), nullptr);
}
