#include "editor/WaveformZoom.h"

#include <gtest/gtest.h>

TEST(WaveformZoom, StartsWithEverythingAndKeepsTheFrameUnderThePointerWhileZooming)
{
    WaveformZoom zoom;
    zoom.reset(100000, 1000);
    EXPECT_TRUE(zoom.showsEverything());
    EXPECT_DOUBLE_EQ(zoom.framesPerPixel(), 100.0);

    const double under = zoom.frameAt(250.0);
    zoom.zoomAround(250.0, 8.0);
    EXPECT_DOUBLE_EQ(zoom.framesPerPixel(), 12.5);
    EXPECT_NEAR(zoom.frameAt(250.0), under, 1e-9);
    EXPECT_FALSE(zoom.showsEverything());
}

TEST(WaveformZoom, NeverLeavesTheAudioNorZoomsPastItsLimits)
{
    struct Case
    {
        const char* what;
        void (*act)(WaveformZoom&);
        double firstFrame;
        double framesPerPixel;
    };
    const Case cases[] = {
        { "out past the whole file", [](WaveformZoom& z) { z.zoomAround(500.0, 0.001); }, 0.0, 100.0 },
        { "in past 16 pixels a frame", [](WaveformZoom& z) { z.zoomAround(0.0, 1e9); }, 0.0, 1.0 / 16.0 },
        { "scrolled before the start", [](WaveformZoom& z) { z.zoomAround(0.0, 10.0); z.scrollByPixels(-5000.0); }, 0.0, 10.0 },
        { "scrolled past the end", [](WaveformZoom& z) { z.zoomAround(0.0, 10.0); z.scrollByPixels(1e9); }, 90000.0, 10.0 },
        { "centred on the last frame", [](WaveformZoom& z) { z.zoomAround(0.0, 10.0); z.centreOn(1e5); }, 90000.0, 10.0 },
        { "a range shown with its margin", [](WaveformZoom& z) { z.showRange(50000.0, 51000.0); }, 49900.0, 1.2 },
    };
    for (const auto& c : cases)
    {
        WaveformZoom zoom;
        zoom.reset(100000, 1000);
        c.act(zoom);
        EXPECT_NEAR(zoom.firstFrame(), c.firstFrame, 1e-6) << c.what;
        EXPECT_NEAR(zoom.framesPerPixel(), c.framesPerPixel, 1e-9) << c.what;
    }
}

TEST(WaveformZoom, AWiderViewOfEverythingStillShowsEverything)
{
    WaveformZoom zoom;
    zoom.reset(100000, 1000);
    zoom.setWidth(2000);
    EXPECT_DOUBLE_EQ(zoom.framesPerPixel(), 50.0);

    zoom.zoomAround(0.0, 4.0);
    zoom.setWidth(500);
    EXPECT_DOUBLE_EQ(zoom.framesPerPixel(), 12.5) << "a zoomed view keeps its zoom";
}
