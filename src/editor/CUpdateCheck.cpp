#include "editor/CUpdateCheck.h"

#include "editor/EditorMessages.h"
#include "editor/UpdateAnswer.h"

CUpdateCheck::CUpdateCheck(juce::Component& parentComponent) : juce::Thread("update check"), parent(parentComponent)
{
}

CUpdateCheck::~CUpdateCheck()
{
    // Either the request sees the flag before it starts, or it is cancelled.
    signalThreadShouldExit();
    {
        const juce::ScopedLock lock(streamLock);
        if (stream != nullptr)
            stream->cancel();
    }
    stopThread(timeoutMs + 1000);
    cancelPendingUpdate();
}

void CUpdateCheck::start(const juce::String& serverAddress, const juce::String& website)
{
    if (isChecking())
        return;
    endpoint = serverAddress.trimCharactersAtEnd("/") + UpdateAnswer::endpointPath;
    websiteAddress = website;
    statusCode = 0;
    answer = {};
    startThread();
}

void CUpdateCheck::run()
{
    // A plain GET; the time-out covers connecting and a server that stops sending.
    juce::WebInputStream request(juce::URL(endpoint), false);
    request.withConnectionTimeout(timeoutMs).withNumRedirectsToFollow(5);
    {
        const juce::ScopedLock lock(streamLock);
        stream = &request;
    }
    int status = 0;
    juce::String text;
    if (!threadShouldExit() && request.connect(nullptr))
    {
        status = request.getStatusCode();
        text = request.readEntireStreamAsString();
        if (request.isError())
            status = 0;
    }
    {
        const juce::ScopedLock lock(streamLock);
        stream = nullptr;
    }
    if (threadShouldExit())
        return;
    statusCode = status;
    answer = text;
    triggerAsyncUpdate();
}

void CUpdateCheck::handleAsyncUpdate()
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
                                                if (result != 0)
                                                    website.launchInDefaultBrowser();
                                            }));
}
