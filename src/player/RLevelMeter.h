#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A meter that reveals its image from the bottom by a level in decibels (full
// at 0 dB, empty at the floor), or fades the whole image in alpha mode. It
// falls by itself through RLevelMeterDriver.
class RLevelMeter : public juce::Component
{
public:
    explicit RLevelMeter(const juce::Image& image);
    ~RLevelMeter() override;

    // Raises the level; a lower level is left to the driver's fall.
    void setLevel(float decibels);
    float getLevel() const { return level; }
    float getFloor() const { return floor; }
    void setImage(const juce::Image& newImage);
    const juce::Image& getImage() const { return image; }
    void setAlphaMode(bool alpha);
    bool getAlphaMode() const { return alphaMode; }
    void setHold();
    bool isHeld() const { return hold; }
    // min(1, |level / floor|): 0 is full, 1 is empty.
    float fillRatio() const;
    // One step of the driver's fall.
    void fall();

    void paint(juce::Graphics& g) override;

private:
    juce::Image image;
    bool alphaMode = false;
    bool hold = false;
    float floor = -30.0f;
    float level = -30.0f;
};

// One timer for every meter: every 50 ms each meter not held falls by 1 dB
// until it is one step below its floor.
class RLevelMeterDriver : public juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~RLevelMeterDriver() override;
    static RLevelMeterDriver& getInstance();
    // The driver if it exists, without creating it.
    static RLevelMeterDriver* getInstanceWithoutCreating();

    void addMeter(RLevelMeter* meter);
    void removeMeter(RLevelMeter* meter);
    int getNumMeters() const { return meters.size(); }

    void timerCallback() override;

    static constexpr int intervalMs = 50;

private:
    RLevelMeterDriver() = default;

    juce::Array<RLevelMeter*> meters;
    static RLevelMeterDriver* instance;
};
