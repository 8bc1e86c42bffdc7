/*
 * Drives an update request by polling. start creates the request and a 50 ms timer; timerCallback
 * then either hands a finished answer to showAnswer or gives up at the deadline and parks the
 * request in cancelled until its thread has ended. A check counts as running while current is set,
 * and both paths empty current before a message is shown.
 */
#include "editor/CUpdateCheck.h"

#include "editor/EditorMessages.h"
#include "editor/UpdateAnswer.h"
#include "editor/UpdateRequest.h"

namespace
{
constexpr int kPollMs = 50;
}

CUpdateCheck::CUpdateCheck(juce::Component& parentComponent) : parent(parentComponent) {}

CUpdateCheck::~CUpdateCheck()
{
    stopTimer();
    // All at once, so that quitting waits for the slowest request only.
    if (current != nullptr)
        current->cancel();
    for (auto& request : cancelled)
        request->cancel();
}

void CUpdateCheck::start(const juce::String& serverAddress, const juce::String& website)
{
    if (isChecking())
        return;
    websiteAddress = website;
    // Trailing slashes are dropped so that the address gives the same URL with or without them.
    current = std::make_unique<UpdateRequest>(serverAddress.trimCharactersAtEnd("/") + UpdateAnswer::endpointPath,
                                              timeoutMs);
    // The elapsed time is taken as an unsigned difference, so it stays right when the 32-bit
    // counter wraps to 0.
    startedAt = juce::Time::getMillisecondCounter();
    startTimer(kPollMs);
}

void CUpdateCheck::timerCallback()
{
    std::erase_if(cancelled, [](const auto& request) { return request->hasEnded(); });
    if (current != nullptr && current->isDone())
    {
        auto finished = std::move(current);
        showAnswer(finished->statusCode(), finished->answer());
    }
    else if (current != nullptr && juce::Time::getMillisecondCounter() - startedAt >= static_cast<juce::uint32>(timeoutMs))
    {
        current->cancel();
        cancelled.push_back(std::move(current));
        showAnswer(0, {});
    }
    // The timer outlives the check while cancelled requests remain, since its callback is what
    // removes them.
    if (current == nullptr && cancelled.empty())
        stopTimer();
}

void CUpdateCheck::showAnswer(int statusCode, const juce::String& answer)
{
    const auto verdict = UpdateAnswer::judge(statusCode, answer);
    const auto message = UpdateAnswer::messageFor(verdict, answer);
    if (verdict != UpdateAnswer::Verdict::outOfDate)
    {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::NoIcon, editorMessageTitle, message, {}, &parent);
        return;
    }
    const juce::URL website(websiteAddress);
    juce::NativeMessageBox::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, editorMessageTitle, message, &parent,
                                            juce::ModalCallbackFunction::create([website](int result) {
                                                // Cancel gives 0. The lambda holds its own copy of
                                                // website, so it does not depend on this object when
                                                // the box is answered.
                                                if (result != 0)
                                                    website.launchInDefaultBrowser();
                                            }));
}
