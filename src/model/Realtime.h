#pragma once

// Marks a function of the audio thread's render path as non-blocking. In the
// build with the real-time sanitizer, everything called beneath such a
// function that may block or allocate (locks, heap, file and thread calls)
// is reported and ends the program; in every other build the mark is empty.
#if defined(VORLA_REALTIME_SANITIZER) && defined(__clang__)
#define VORLA_NONBLOCKING [[clang::nonblocking]]
#else
#define VORLA_NONBLOCKING
#endif
