#pragma once

// What a change of a parameter field needs before the engine plays it. A
// field's description names its effects; an edit of several fields applies
// the union.
namespace ParameterEffect
{
enum : unsigned
{
    none = 0,
    coefficients = 1u << 0, // recompute derived values (gains, envelope rates, master values)
    mapping = 1u << 1,      // rebuild the group's key and velocity cells
    region = 1u << 2,       // clamp the positions to the sample and refill its preload
    restart = 1u << 3       // read only when an instrument is loaded: takes effect after a reload
};
}
