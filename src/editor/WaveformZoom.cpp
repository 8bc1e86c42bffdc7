#include "editor/WaveformZoom.h"

#include <algorithm>

double WaveformZoom::mostFramesPerPixel() const
{
    return std::max(static_cast<double>(frames) / pixels, 1.0 / kMostPixelsPerFrame);
}

void WaveformZoom::clamp()
{
    perPixel = std::clamp(perPixel, 1.0 / kMostPixelsPerFrame, mostFramesPerPixel());
    const double visible = perPixel * pixels;
    first = std::clamp(first, 0.0, std::max(0.0, static_cast<double>(frames) - visible));
}

void WaveformZoom::reset(int64_t totalFrames, int width)
{
    frames = std::max<int64_t>(totalFrames, 0);
    pixels = std::max(width, 1);
    first = 0.0;
    perPixel = mostFramesPerPixel();
}

void WaveformZoom::setWidth(int width)
{
    const bool whole = showsEverything();
    pixels = std::max(width, 1);
    if (whole)
        perPixel = mostFramesPerPixel();
    clamp();
}

void WaveformZoom::zoomAround(double x, double factor)
{
    if (factor <= 0.0)
        return;
    const double anchor = frameAt(x);
    perPixel /= factor;
    clamp();
    first = anchor - x * perPixel;
    clamp();
}

void WaveformZoom::scrollByPixels(double amount)
{
    first += amount * perPixel;
    clamp();
}

void WaveformZoom::centreOn(double frame)
{
    first = frame - perPixel * pixels / 2.0;
    clamp();
}

void WaveformZoom::showRange(double from, double to)
{
    const double span = std::max(to - from, 1.0);
    const double margin = span * 0.1;
    perPixel = (span + 2.0 * margin) / pixels;
    first = from - margin;
    clamp();
}
