// Paint times of the map view and the sample table inside the editor with one
// group of many zones (2,000 by default): the whole map, the whole map with the
// mapping check drawn over it, one step of a zone drag (only what moved is
// repainted), and the table scrolled row by row through every sample. Targets:
// the whole map under 10 ms, a drag step well under that, no scroll step that
// stalls.
//
//   tests/run-under-xvfb.sh build/bench/MapPaintBenchmark [ZONES] [RUNS]
#include "editor/CMainComponent.h"
#include "editor/CMainWindow.h"
#include "editor/CMapping.h"
#include "editor/EditorCommands.h"
#include "model/MInstrument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Zones of one to twelve keys over the whole plane, in velocity layers, named
// like the files of a multi-sampled instrument.
void fillGroup(MInstrument& instrument, int zones)
{
    MGroup& group = *instrument.groups.front();
    for (int i = 0; i < zones; ++i)
    {
        auto sample = std::make_unique<MSample>(&instrument);
        sample->storedPath = "C:\\Samples\\Grand Piano\\Piano_" + std::to_string(i) + "_layer.wav";
        auto& p = sample->params;
        const int width = 1 + i % 12;
        p.keyLow = (i * 7) % (128 - width);
        p.keyHigh = p.keyLow + width - 1;
        p.velocityLow = (i * 13) % 100;
        p.velocityHigh = p.velocityLow + 8 + i % 20;
        p.rootKey = p.keyLow;
        instrument.addSample(&group, std::move(sample));
    }
}

struct Times
{
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    double median()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0.0 : ms[ms.size() / 2];
    }
    double worst() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
};

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// The component painted as its window would paint it, into an image.
double paintTime(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()), std::max(1, component.getHeight()), true);
    juce::Graphics g(image);
    const double start = now();
    component.paintEntireComponent(g, true);
    return now() - start;
}
} // namespace

int main(int argc, char** argv)
{
    const int zoneCount = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
    XInitThreads();
    XSetErrorHandler(ignoreXError);
    juce::ScopedJuceInitialiser_GUI gui;

    CMainWindow window(CMainComponent::DeviceFailures::ignore);
    window.showWithDefaultToolbar();
    window.setBounds(0, 0, 1600, 900);
    auto& main = window.getMainComponent();
    fillGroup(main.getInstrument(), zoneCount);
    main.refreshAll();
    auto& map = dynamic_cast<CMapping&>(main.getMapView());
    if (!map.isVisible())
        main.performCommand(EditorCommands::toggleTableMapView);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    std::printf("%d zones, map %d x %d\n", zoneCount, map.getWidth(), map.getHeight());

    paintTime(map);
    Times whole, redrawn, checked, drag, scroll;
    for (int i = 0; i < runs; ++i)
        whole.add(paintTime(map));
    // Every zone changes its look (all selected, then none): all drawn again.
    auto& group = *main.getInstrument().groups.front();
    auto& selection = main.getDocumentEdits().getSelection(); // the map shows the first group
    for (int i = 0; i < runs; ++i)
    {
        if (i % 2 == 0)
            selection.selectAll();
        else
            selection.clearSamples();
        redrawn.add(paintTime(map));
    }
    selection.clearSamples();
    map.setShowsMappingCheck(true);
    for (int i = 0; i < runs; ++i)
        checked.add(paintTime(map));
    map.setShowsMappingCheck(false);

    // A zone dragged across the map: each mouse step is one edit and one repaint.
    MSample* dragged = group.samples[group.samples.size() / 2].get();
    selection.setSamplesOf(group, { dragged });
    paintTime(map);
    const auto zone = map.zoneBounds(*dragged);
    const juce::Point<float> press = zone.getCentre().toFloat();
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&](juce::Point<float> at)
    {
        return juce::MouseEvent(mouse, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &map, &map, juce::Time::getCurrentTime(), press,
                                juce::Time::getCurrentTime(), 1, false);
    };
    map.mouseDown(event(press));
    for (int step = 1; step <= runs; ++step)
    {
        const auto at = press + juce::Point<float>((float)step * 7.0f, (float)(step % 5) * 3.0f);
        const double start = now();
        map.mouseDrag(event(at));
        const double edited = now() - start;
        drag.add(edited + paintTime(map));
    }
    map.mouseUp(event(press));

    // The table, scrolled one row at a time through every sample.
    main.performCommand(EditorCommands::toggleTableMapView);
    auto& table = dynamic_cast<juce::TableListBox&>(main.getSampleTable());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    for (int row = 0; row < zoneCount; ++row)
    {
        const double start = now();
        table.getVerticalScrollBar().setCurrentRangeStart(row * table.getRowHeight());
        const double scrolled = now() - start;
        scroll.add(scrolled + paintTime(table));
    }

    std::printf("whole map:                 median %.2f ms, worst %.2f ms (target < 10 ms)\n", whole.median(),
                whole.worst());
    std::printf("whole map, every zone drawn again: median %.2f ms, worst %.2f ms\n", redrawn.median(),
                redrawn.worst());
    std::printf("whole map, mapping check:  median %.2f ms, worst %.2f ms\n", checked.median(), checked.worst());
    std::printf("zone drag step (edit + repaint): median %.2f ms, worst %.2f ms\n", drag.median(), drag.worst());
    std::printf("table scroll step:         median %.2f ms, worst %.2f ms over %d rows\n", scroll.median(),
                scroll.worst(), zoneCount);
    return 0;
}
