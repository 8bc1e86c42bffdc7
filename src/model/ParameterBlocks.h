/*
 * Brings the three parameter blocks together, stops the build when one can no longer be handled as
 * raw bytes, and defines the numbered choices for modes, types and curves.
 */
#pragma once

#include "model/GroupParams.h"
#include "model/InstrumentParams.h"
#include "model/SampleParams.h"

#include <bit>
#include <type_traits>

// The blocks are copied to and from files as raw bytes, so they must stay
// plain data on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "parameter blocks are stored little-endian");
// A std::string member or a virtual function in a block would fail here. Standard layout also lets
// a field be reached by its byte offset. Size and field order are not checked: moving a field
// still compiles but changes the stored bytes.
static_assert(std::is_trivially_copyable_v<InstrumentParams> && std::is_standard_layout_v<InstrumentParams>);
static_assert(std::is_trivially_copyable_v<GroupParams> && std::is_standard_layout_v<GroupParams>);
static_assert(std::is_trivially_copyable_v<SampleParams> && std::is_standard_layout_v<SampleParams>);

// The enums are unscoped, so their values convert to int without a cast and their names share one
// scope, where each must be unique.
enum VoiceMode { kPolyphony = 0, kMonophony = 1, kLegato = 2 };
enum LoopMode { kNoLoop = 0, kOneShot = 1, kLoopUntilEnd = 2 };
enum FilterType { kFilterNone = 0, kFilterLowPass = 1, kFilterHighPass = 2 };
enum SelectionMode
{
    kAlwaysSelected = 0,
    kSelectByChannel = 1,
    kSelectByKeySwitch = 2,
    kSelectByController = 3,
    kSelectByProgram = 4,
    kManualSelect = 5
};
enum OverlapMode { kStackTrigger = 0, kRoundRobin = 1, kRandomRobin = 2, kTotalRandom = 3 };
enum LfoType { kLfoTriangle = 0, kLfoSine = 1, kLfoSaw = 2, kLfoSquare = 3, kLfoExponent = 4 };
enum LfoDestination { kLfoToNothing = 0, kLfoToPitch = 1, kLfoToExpression = 2, kLfoToPan = 3 };
enum LfoSource { kLfoDepthFixed = 0, kLfoDepthByModWheel = 1, kLfoDepthByAfterTouch = 2, kLfoDepthByVelocity = 3 };
enum ResampleQuality { kResampleLinear = 0, kResampleHermite = 1, kResampleOptimal = 2 };
enum VelocityCurve { kVelocityNormal = 0, kVelocityStrong = 1, kVelocityWeak = 2 };
