#pragma once

#include "EditorWindowFixture.h"
#include "ModalScript.h"
#include "editor/CLoadingComponent.h"
#include "editor/CSampleMapping.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SampleMapping.h"
#include "model/VXNWriter.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <cmath>
#include <optional>

// An editor window with files to work on: short WAV samples and projects.
class DocumentFixture : public EditorWindowFixture
{
protected:
    // A short sine; rootKey adds a sampler chunk that states it.
    std::string writeSample(const std::string& name, std::optional<uint32_t> rootKey = std::nullopt) const
    {
        std::vector<int16_t> frames(2000);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = (int16_t)(8000.0 * std::sin((double)i * 0.05));
        WavBuilder wav;
        wav.pcm16(1);
        if (rootKey)
            wav.sampler(*rootKey, {});
        wav.data16(frames);
        files.write(name, wav.bytes());
        return files.native(name);
    }

    // A project of groupCount groups with samplesPerGroup samples each.
    std::string writeProject(const std::string& name, int groupCount, int samplesPerGroup,
                             const std::string& instrumentName = "Strings") const
    {
        MInstrument source;
        source.name = instrumentName;
        for (int g = 0; g < groupCount; ++g)
        {
            MGroup* group = g == 0 ? source.groups.front().get() : source.addGroup(juce::String("Group " + juce::String(g)).toStdString());
            for (int s = 0; s < samplesPerGroup; ++s)
            {
                const auto path = writeSample(juce::String::formatted("g%ds%d.wav", g, s).toStdString());
                auto sample = std::make_unique<MSample>(&source, fromNativePath(path));
                addMappedSample(source, group, std::move(sample), mappingSlot({}, s, samplesPerGroup));
            }
        }
        EXPECT_TRUE(writeVXN(source, files.stored(name), false));
        return files.native(name);
    }

    // Runs the message loop until the background task has ended.
    void waitForTask()
    {
        for (int i = 0; i < 400 && mainComponent().isTaskRunning(); ++i)
            pumpMessages();
        ASSERT_FALSE(mainComponent().isTaskRunning()) << "the task did not end";
        pumpMessages();
    }

    MInstrument& instrument() { return mainComponent().getInstrument(); }

    // Answers the "Sample Mapping" dialog: the test sets the values, then OK.
    static ModalScript::Step mapWith(std::function<void(CSampleMapping&)> setValues)
    {
        return [setValues](juce::Component& dialog)
        {
            auto* content = ModalScript::findChild<CSampleMapping>(dialog);
            ASSERT_NE(content, nullptr);
            EXPECT_EQ(dialog.getName(), "Sample Mapping");
            setValues(*content);
            ModalScript::clickButton(dialog, "OK");
        };
    }

    // The key and velocity ranges and root keys of the current group's samples.
    std::vector<std::array<int, 5>> mappings()
    {
        std::vector<std::array<int, 5>> result;
        for (const auto& s : selection().currentGroup()->samples)
            result.push_back({ s->params.keyLow, s->params.keyHigh, s->params.velocityLow, s->params.velocityHigh,
                               s->params.rootKey });
        return result;
    }

    // Set VORLA_SCREENSHOT_DIR to keep pictures of what the tests show.
    static void keepScreenshot(juce::Component& component, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable("VORLA_SCREENSHOT_DIR", {});
        if (folder.isEmpty())
            return;
        const auto image = component.createComponentSnapshot(component.getLocalBounds());
        const auto file = juce::File(folder).getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    TempFolder files;
};
