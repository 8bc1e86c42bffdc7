#include "e2e/ScreenText.h"

namespace
{
// The screen's small UI fonts read far better enlarged.
constexpr int defaultScale = 3;

// Layout 11 looks for scattered text, as in a window full of controls; 7 takes the picture as a
// single line.
juce::String runTesseract(const juce::Image& image, const juce::String& format, int scale = defaultScale,
                          const char* layout = "11")
{
    const auto png = juce::File::createTempFile(".png");
    const auto larger = image.rescaled(image.getWidth() * scale, image.getHeight() * scale,
                                       juce::Graphics::highResamplingQuality);
    if (!screen_text::save(larger, png))
        return {};
    juce::ChildProcess ocr;
    juce::StringArray command { "tesseract", png.getFullPathName(), "stdout", "--psm", layout };
    // The extra arguments are split at spaces, so "-c name=value" becomes two; an empty format
    // adds none and leaves plain text output.
    command.addTokens(format, " ", "");
    command.removeEmptyStrings();
    juce::String output;
    if (ocr.start(command, juce::ChildProcess::wantStdOut))
        output = ocr.readAllProcessOutput();
    // Reading the output lasts until the tool closes it, so the picture is no longer needed here.
    png.deleteFile();
    return output;
}
} // namespace

namespace screen_text
{
bool isAvailable()
{
    juce::ChildProcess probe;
    return probe.start(juce::StringArray { "tesseract", "--version" }) && probe.waitForProcessToFinish(20000) &&
           probe.getExitCode() == 0;
}

bool shows(const juce::String& text, const juce::String& words)
{
    const auto packed = [](const juce::String& t) { return t.removeCharacters(" \t\r\n").toLowerCase(); };
    return packed(text).contains(packed(words));
}

juce::String read(const juce::Image& image)
{
    auto words = juce::StringArray::fromTokens(runTesseract(image, {}), " \t\r\n", "");
    words.removeEmptyStrings();
    return words.joinIntoString(" ");
}

juce::String readLabel(const juce::Image& image)
{
    // Labels here are note names and octave numbers.
    return runTesseract(image, "-c tessedit_char_whitelist=-#0123456789ABCDEFG", 8, "7").trim();
}

std::optional<juce::Rectangle<int>> find(const juce::Image& image, const juce::String& word)
{
    // Small text reads better enlarged, but a large button's word may then
    // be lost; both are tried.
    for (const int scale : { defaultScale, 1 })
    {
        // tsv columns: level page block paragraph line word left top width height confidence text
        std::optional<juce::Rectangle<int>> lowest;
        for (const auto& line : juce::StringArray::fromLines(runTesseract(image, "tsv", scale)))
        {
            const auto fields = juce::StringArray::fromTokens(line, "\t", "");
            // Shorter lines carry no text column. A match is one recognised word that begins with
            // the wanted one, so a phrase with a space is not found.
            if (fields.size() < 12 || !fields[11].trim().startsWithIgnoreCase(word))
                continue;
            // Back to the picture's own pixels: at scale 3 a left edge of 300 becomes 100.
            const juce::Rectangle<int> box(fields[6].getIntValue() / scale, fields[7].getIntValue() / scale,
                                           fields[8].getIntValue() / scale, fields[9].getIntValue() / scale);
            if (!lowest || box.getY() > lowest->getY())
                lowest = box;
        }
        if (lowest)
            return lowest;
    }
    return std::nullopt;
}

bool save(const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream appends to a file that exists, so the old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && image.isValid() && png.writeImageToStream(image, out);
}
} // namespace screen_text
