#pragma once

// The instrument's filter: one set of biquad coefficients shared by both
// channels of the first output pair, direct form I, each channel with its own
// state.
class MBiquad
{
public:
    // filterType 1 = low-pass, 2 = high-pass; cutoff 0..1 maps to 20..20000 Hz.
    // The state is kept so that a moving cutoff does not click.
    void configure(int filterType, float cutoff, double sampleRate);

    float process(int channel, float x)
    {
        State& s = state[channel];
        const float y = b0 * x + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    // Forgets the last inputs and outputs (after they held a value that is not finite).
    void clearState() { state[0] = state[1] = State {}; }
    // The frequency the last configure used, in Hz.
    double frequency() const { return f0; }

private:
    struct State
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    double f0 = 0.0;
    State state[2];
};
