#pragma once

class MInstrument;
class MSample;

// The current group's one selected sample: what the views that show a single
// sample (map handles, keyboard range, table row, waveform strip) follow.
// Null when no group is current or not exactly one sample is selected.
MSample* singleSelectedSample(const MInstrument& instrument);
