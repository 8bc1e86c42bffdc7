/*
 * Shows levels that jump up at once and sink slowly. setLevel only raises a meter, and a single
 * shared timer lowers all registered meters through fall. The driver keeps plain pointers, so a
 * meter adds itself when built and must remove itself when destroyed. The timer runs only while
 * meters are registered.
 */
#include "player/RLevelMeter.h"

RLevelMeterDriver* RLevelMeterDriver::instance = nullptr;

RLevelMeter::RLevelMeter(const juce::Image& newImage) : image(newImage)
{
    setSize(image.getWidth(), image.getHeight());
    // The level starts at the floor, so this raises it to 0 dB: a new meter shows full and then
    // falls.
    setLevel(0.0f);
    setOpaque(false);
    RLevelMeterDriver::getInstance().addMeter(this);
}

RLevelMeter::~RLevelMeter()
{
    // The driver may already be deleted at shutdown; asking for it without creating avoids making
    // a new one here.
    if (auto* driver = RLevelMeterDriver::getInstanceWithoutCreating())
        driver->removeMeter(this);
}

void RLevelMeter::setLevel(float decibels)
{
    if (decibels > level)
    {
        level = decibels;
        repaint();
    }
}

void RLevelMeter::setImage(const juce::Image& newImage)
{
    image = newImage;
    setSize(image.getWidth(), image.getHeight());
    repaint();
}

void RLevelMeter::setAlphaMode(bool alpha)
{
    alphaMode = alpha;
    repaint();
}

void RLevelMeter::setHold()
{
    hold = true;
    repaint();
}

float RLevelMeter::fillRatio() const
{
    // A level of -15 over a floor of -30 gives 0.5; -31 would give more than 1 and is capped.
    return std::min(1.0f, std::abs(level / floor));
}

void RLevelMeter::fall()
{
    if (level >= floor && !hold)
    {
        level -= 1.0f;
        repaint();
    }
}

void RLevelMeter::paint(juce::Graphics& g)
{
    if (!image.isValid())
        return;
    g.setOpacity(1.0f);
    const float ratio = fillRatio();
    if (alphaMode)
    {
        g.setOpacity(1.0f - ratio);
        g.drawImageAt(image, 0, 0);
        return;
    }
    // The ratio is the hidden part at the top: at 0.5, a 14-pixel image skips 7 rows and draws the
    // lower 7 in place.
    const int cut = static_cast<int>(static_cast<float>(image.getHeight()) * ratio);
    const int rows = image.getHeight() - cut;
    if (rows > 0)
        g.drawImage(image, 0, cut, image.getWidth(), rows, 0, cut, image.getWidth(), rows);
}

RLevelMeterDriver::~RLevelMeterDriver()
{
    stopTimer();
    // Meters destroyed later then find no driver and skip their removal.
    instance = nullptr;
}

RLevelMeterDriver& RLevelMeterDriver::getInstance()
{
    if (instance == nullptr)
        instance = new RLevelMeterDriver();
    return *instance;
}

RLevelMeterDriver* RLevelMeterDriver::getInstanceWithoutCreating()
{
    return instance;
}

void RLevelMeterDriver::addMeter(RLevelMeter* meter)
{
    // Tested before the add, so only the first meter starts the timer.
    if (meters.isEmpty())
        startTimer(intervalMs);
    meters.add(meter);
}

void RLevelMeterDriver::removeMeter(RLevelMeter* meter)
{
    meters.removeAllInstancesOf(meter);
    if (meters.isEmpty())
        stopTimer();
}

void RLevelMeterDriver::timerCallback()
{
    for (auto* meter : meters)
        meter->fall();
}
