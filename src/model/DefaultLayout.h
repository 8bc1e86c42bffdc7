#pragma once

// The player front-panel layout of a new instrument.
extern const char* const kDefaultLayoutText;
