#pragma once

#include <cstdint>

// Which frames a waveform view of width pixels shows: the frame at its left
// edge and the frames each pixel column covers. Kept inside the audio: the
// view never scrolls past either end, never shows less than kMostPixelsPerFrame
// pixels per frame when zoomed in, and zoomed fully out shows the whole audio.
class WaveformZoom
{
public:
    static constexpr double kMostPixelsPerFrame = 16.0;

    // Shows the whole audio.
    void reset(int64_t totalFrames, int width);
    // A new width keeps the left edge and the frames per pixel (clamped).
    void setWidth(int width);

    double firstFrame() const { return first; }
    double framesPerPixel() const { return perPixel; }
    int64_t totalFrames() const { return frames; }

    double frameAt(double x) const { return first + x * perPixel; }
    double xOf(double frame) const { return (frame - first) / perPixel; }

    // factor > 1 zooms in; the frame under x stays under x.
    void zoomAround(double x, double factor);
    void scrollByPixels(double pixels);
    // Puts frame in the middle of the view, keeping the zoom.
    void centreOn(double frame);
    // Shows frames from..to (with a margin), as far as the zoom allows.
    void showRange(double from, double to);
    bool showsEverything() const { return first <= 0.0 && perPixel >= mostFramesPerPixel(); }

private:
    double mostFramesPerPixel() const;
    void clamp();

    int64_t frames = 0;
    int pixels = 1;
    double first = 0.0;
    double perPixel = 1.0;
};
