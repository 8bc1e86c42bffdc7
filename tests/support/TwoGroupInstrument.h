#pragma once

// An instrument of two groups for tests of what names groups and samples
// (the selection, the edits that keep it): the first group holds samples a,
// b and c, the second holds d.
#include "support/EngineTestKit.h"

struct TwoGroupInstrument
{
    TwoGroupInstrument()
    {
        first = instrument->groups.front().get();
        for (MSample** s : { &a, &b, &c })
            *s = engine_test::addSample(*instrument, *first, engine_test::constant(100, 0.25f));
        second = instrument->addGroup("second");
        d = engine_test::addSample(*instrument, *second, engine_test::constant(100, 0.25f));
    }

    std::unique_ptr<MInstrument> instrument = engine_test::makeInstrument();
    MGroup* first = nullptr;
    MGroup* second = nullptr;
    MSample *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};
