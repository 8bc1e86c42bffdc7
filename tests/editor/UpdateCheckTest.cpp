/*
 * Runs the editor's update check against a small HTTP server on this machine and reads the alert
 * it produces. A test starts a server with a chosen status, body and way of sending, stores its
 * address in the settings and performs the command; the alert's text is the result. The server
 * answers on its own thread, while the test thread runs the message loop that the editor needs.
 * Two further tests call the judging functions directly, without a window or network.
 */
#include "EditorWindowFixture.h"
#include "OpenAlerts.h"
#include "editor/CUpdateCheck.h"
#include "editor/EditorCommands.h"
#include "editor/UpdateAnswer.h"

#include <sys/socket.h>

namespace
{
// How the local server answers a GET.
enum class Serving
{
    answer,      // the status and body, with their length
    silent,      // accepts the connection and never answers
    hugeAnswer,  // the body and then filler, announced as 100 MB
    endless,     // the body and then filler for as long as the client reads
    dripBody,    // headers, then the body and filler at about 150 bytes a second
    dripHeaders, // a header line that never ends, at about 150 bytes a second
};

// An HTTP server on 127.0.0.1 that answers every GET as told.
class LocalUpdateServer : private juce::Thread
{
public:
    // The thread starts last, when the listener is bound and the status, body and mode are set;
    // run() reads them without a lock because they are const.
    LocalUpdateServer(int statusToSend, juce::String bodyToSend, Serving serving = Serving::answer)
        : juce::Thread("local update server"), status(statusToSend), body(std::move(bodyToSend)), how(serving)
    {
        // Port 0 lets the system pick a free port, so servers can exist side by side; address()
        // asks which one it became.
        listener.createListener(0, "127.0.0.1");
        startThread();
    }
    ~LocalUpdateServer() override
    {
        // The exit flag is raised before the listener closes, so the loop in run() ends instead of
        // polling a closed socket. The sending loops check the same flag, which lets a server that
        // is still dripping stop within the 3 seconds.
        signalThreadShouldExit();
        listener.close();
        stopThread(3000);
    }

    juce::String address() const { return "http://127.0.0.1:" + juce::String(listener.getBoundPort()); }
    // Returns a copy under the lock, since the server thread may be writing the string.
    juce::String requestLine() const
    {
        const juce::ScopedLock lock(requestLock);
        return firstRequestLine;
    }

private:
    // Serves one connection at a time: while serve() is busy, no other client is accepted.
    void run() override
    {
        while (!threadShouldExit())
        {
            // Waits at most 100 ms, so the exit flag is looked at about ten times a second. A
            // timeout and a socket error both simply try again.
            if (listener.waitUntilReady(true, 100) != 1)
                continue;
            std::unique_ptr<juce::StreamingSocket> client(listener.waitForNextConnection());
            if (client == nullptr)
                continue;
            juce::String request;
            char buffer[1024];
            // A request may arrive in pieces, so reading goes on until the blank line that ends
            // the headers. A client that sends nothing for 2 seconds, or closes, ends the wait.
            while (!request.contains("\r\n\r\n") && client->waitUntilReady(true, 2000) == 1)
            {
                // The false argument returns whatever has arrived; waiting for the full 1024 bytes
                // would hang on a short GET.
                const int n = client->read(buffer, sizeof(buffer), false);
                if (n <= 0)
                    break;
                request += juce::String::fromUTF8(buffer, n);
            }
            {
                // The lock has its own block so that it is released before serve(), which can run
                // for many seconds while the test calls requestLine(). Each connection overwrites
                // the stored line.
                const juce::ScopedLock lock(requestLock);
                firstRequestLine = request.upToFirstOccurrenceOf("\r\n", false, false);
            }
            serve(*client);
            client->close();
        }
    }

    void serve(juce::StreamingSocket& client)
    {
        const auto statusLine = "HTTP/1.1 " + juce::String(status) + (status == 200 ? " OK" : " Not Found") + "\r\n";
        // Content-Length counts bytes, not characters, so the length is taken from the UTF-8 form.
        const auto utf8 = body.toStdString();
        switch (how)
        {
        case Serving::answer:
            send(client, statusLine + "Content-Type: text/html\r\nContent-Length: " + juce::String(utf8.size()) +
                             "\r\nConnection: close\r\n\r\n" + body);
            return;
        case Serving::silent:
            // Stays here to hold the connection open. Returning would close it, and the client
            // would see a quick failure instead of silence.
            while (!threadShouldExit())
                wait(50);
            return;
        case Serving::hugeAnswer:
            // 104857600 is 100 * 1024 * 1024. The client is told to expect it all, although the
            // version stands in the first few bytes.
            send(client, statusLine + "Content-Length: 104857600\r\nConnection: close\r\n\r\n" + body);
            sendFiller(client, 16384, 5);
            return;
        case Serving::endless:
            // Without a Content-Length the body ends just when the connection closes, so the
            // client cannot tell how much is coming.
            send(client, statusLine + "Connection: close\r\n\r\n" + body);
            sendFiller(client, 16384, 5);
            return;
        case Serving::dripBody:
            send(client, statusLine + "Connection: close\r\n\r\n");
            drip(client, utf8);
            return;
        case Serving::dripHeaders:
            // No line end follows, so the headers never finish and the client never reaches a
            // body.
            send(client, statusLine + "X-Padding: ");
            drip(client, "");
            return;
        }
    }

    // Never raises SIGPIPE when the client has gone.
    static bool send(juce::StreamingSocket& client, const std::string& bytes)
    {
        // A partly sent block also counts as failure, which ends the sending loops.
        return ::send(client.getRawSocketHandle(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    static bool send(juce::StreamingSocket& client, const juce::String& text) { return send(client, text.toStdString()); }

    // Chunks of filler until the client goes away (at most 100 MB), paced so
    // that a client reading everything grows slowly.
    void sendFiller(juce::StreamingSocket& client, size_t chunkBytes, int pauseMs)
    {
        const std::string chunk(chunkBytes, 'x');
        // 16384 bytes every 5 ms is at most about 3 MB a second; the full 100 MB would take 6400
        // chunks and over 30 seconds.
        for (size_t sent = 0; sent < 104857600 && !threadShouldExit() && send(client, chunk); sent += chunkBytes)
            wait(pauseMs);
    }

    // The start, then spaces, one byte at a time, about 150 a second.
    void drip(juce::StreamingSocket& client, const std::string& start)
    {
        for (size_t i = 0; !threadShouldExit(); ++i)
        {
            // For "2.71\n" the indexes 0 to 4 send the text and every later one a space. An empty
            // start gives spaces from the first byte.
            if (!send(client, std::string(1, i < start.size() ? start[i] : ' ')))
                return;
            // 1000 / 7 is about 143 bytes a second.
            wait(7);
        }
    }

    juce::StreamingSocket listener;
    const int status;
    const juce::String body;
    const Serving how;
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
    // The address has to be stored before the command runs, because the check takes its server
    // from the settings. The result is null if no alert shows up in time, so callers test it
    // before use.
    juce::AlertWindow* checkAgainst(const LocalUpdateServer& server, int waitMs = 3000)
    {
        mainComponent().getAppSettings().setValue(CUpdateCheck::serverKey, server.address());
        mainComponent().performCommand(EditorCommands::checkForUpdates);
        return open_alerts::waitFor(waitMs);
    }

    // Alerts left over from a failed test are closed while the window still exists, before the
    // fixture takes it down.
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
    // The version is compared as a number, so "2.7" equals 2.70 and counts as the latest. A
    // trailing line break or remark does no harm, but a status other than 200 outweighs a good
    // body, as in the row with 500 and "2.71".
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
        // A fresh server for each case, destroyed at the end of the round, so no request can reach
        // the previous answer.
        LocalUpdateServer server(c.status, c.body);
        auto* alert = checkAgainst(server);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getName(), "Vorla Sampler Editor");
        EXPECT_EQ(open_alerts::messageOf(*alert), c.expected);
        // The server stores the request line before it answers, so the line is complete by the
        // time an alert based on that answer exists.
        EXPECT_EQ(server.requestLine(), "GET /download/zpk/update.php HTTP/1.1");
        // Only the out-of-date box asks (OK opens the web site, Cancel does not).
        EXPECT_EQ(alert->getNumButtons(), c.expected == outOfDate ? 2 : 1);
        open_alerts::closeAll();
    }
}

// However the server sends (too much, without end, or a byte now and then),
// the check reads a few bytes, answers within its time and names only the
// version.
TEST_F(UpdateCheckTest, HostileServersGetAnAnswerWithinTheTimeOutNamingOnlyTheVersion)
{
    const juce::String outOfDate = "You are out of date, a newer version is available: 2.71\nGo to update website now?";
    const juce::String unreachable = "Unable to reach update server.";
    struct Case
    {
        const char* name;
        Serving how;
        std::string body;
        juce::String expected;
    };
    // In every row but the last the version arrives early: even when dripped, the five bytes of
    // "2.71\n" take about 35 ms. What follows must neither delay the verdict past the limit nor
    // show up in the message. With dripping headers no body ever comes, so the server counts as
    // unreachable.
    const Case cases[] = {
        { "a normal answer", Serving::answer, "2.71\n", outOfDate },
        { "notes after the version", Serving::answer, "2.71 <html><body>Release notes</body></html>", outOfDate },
        { "an answer of a megabyte", Serving::answer, "2.71\n" + std::string(1 << 20, 'n'), outOfDate },
        { "an answer announced as 100 MB", Serving::hugeAnswer, "2.71\n", outOfDate },
        { "data without end", Serving::endless, "2.71 ", outOfDate },
        { "an answer dripping 150 bytes a second", Serving::dripBody, "2.71\n", outOfDate },
        { "headers dripping 150 bytes a second", Serving::dripHeaders, "", unreachable },
    };
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalUpdateServer server(200, juce::String(c.body), c.how);
        // The endless cases may end only when the check gives up, so the wait is the timeout plus
        // 3 seconds of slack.
        auto* alert = checkAgainst(server, CUpdateCheck::timeoutMs + 3000);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(open_alerts::messageOf(*alert), c.expected);
        open_alerts::closeAll();
    }
}

TEST_F(UpdateCheckTest, AServerThatNeverFinishesDoesNotHoldUpTheNextCheck)
{
    openWindow();
    // Declared before the second server and alive until the test ends, so both run at once during
    // the second check.
    LocalUpdateServer dripping(200, "", Serving::dripHeaders);
    auto* first = checkAgainst(dripping, CUpdateCheck::timeoutMs + 3000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(open_alerts::messageOf(*first), "Unable to reach update server.");
    open_alerts::closeAll();

    // The dripping server still holds the first request's connection.
    LocalUpdateServer answering(200, "2.71");
    auto* second = checkAgainst(answering, 3000);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(open_alerts::messageOf(*second),
              "You are out of date, a newer version is available: 2.71\nGo to update website now?");
}

TEST_F(UpdateCheckTest, NoAnswerWithinTheTimeOutIsReportedAndTheEditorKeepsWorking)
{
    openWindow();
    LocalUpdateServer server(200, "2.71", Serving::silent);
    // The ticks are counted on the message thread. If the check blocked that thread, the count
    // would stay far below one per 100 ms; the test asks for more than half of that, so a wait of
    // 5000 ms needs over 25 ticks.
    TickCounter ticker;
    ticker.startTimer(100);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto* alert = checkAgainst(server, 12000);
    const double waited = juce::Time::getMillisecondCounterHiRes() - started;
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(open_alerts::messageOf(*alert), "Unable to reach update server.");
    // The lower bound shows that the alert came from the timeout and not from an early connection
    // error; 500 ms are allowed for inexact timing.
    EXPECT_GE(waited, CUpdateCheck::timeoutMs - 500);
    // The message loop ran all along: about ten ticks a second.
    EXPECT_GT(ticker.ticks, static_cast<int>(waited / 100.0 / 2.0));
}

TEST_F(UpdateCheckTest, NoServerAtTheAddressIsReported)
{
    openWindow();
    juce::String address;
    {
        // The server exists just long enough to obtain a free port. When the block ends it is
        // closed, leaving an address where nothing listens.
        LocalUpdateServer closedAgain(200, "2.71");
        address = closedAgain.address();
    }
    mainComponent().getAppSettings().setValue(CUpdateCheck::serverKey, address);
    mainComponent().performCommand(EditorCommands::checkForUpdates);
    auto* alert = open_alerts::waitFor(8000);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(open_alerts::messageOf(*alert), "Unable to reach update server.");
}

// The number has to come first, after optional spaces, and may begin with a dot: ".5" is 0.5 and
// so not newer. A letter or a minus sign in front makes the answer unusable. The last row starts
// with a newer version, yet the error text behind it still makes it unreachable.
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

TEST(UpdateAnswer, TheOutOfDateMessageNamesOnlyTheVersion)
{
    // The verdict is fixed to outOfDate, so these rows test just how the version is cut out of the
    // answer.
    const auto message = [](const char* answer)
    { return UpdateAnswer::messageFor(UpdateAnswer::Verdict::outOfDate, answer); };
    const juce::String expected = "You are out of date, a newer version is available: 3.0.1\nGo to update website now?";
    // The version ends at the first space or line break. "3.0.1" keeps both dots, so the message
    // shows the text as sent and not a rounded number.
    for (const char* answer : { "3.0.1", " 3.0.1\n", "3.0.1 (beta) <html>notes</html>", "3.0.1\r\nmore lines\n" })
        EXPECT_EQ(message(answer), expected) << answer;
}

TEST_F(UpdateCheckTest, QuittingDuringACheckDoesNotWaitForTheServer)
{
    openWindow();
    LocalUpdateServer server(200, "2.71", Serving::silent);
    mainComponent().getAppSettings().setValue(CUpdateCheck::serverKey, server.address());
    mainComponent().performCommand(EditorCommands::checkForUpdates);
    pumpMessages(); // the request is under way
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Closing has to abandon the pending request. The silent server is still running at this point
    // and is destroyed after the measurement, so its own shutdown adds nothing to the time.
    closeWindow();
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, CUpdateCheck::timeoutMs / 2);
    // A check that was abandoned must not report a failure after the window has gone.
    EXPECT_EQ(open_alerts::find(), nullptr);
}
