/*
 * Adjusts the soft open-file limit, which holds for the whole process, and the denormal handling,
 * which holds only for the thread that calls.
 */
#include "editor/PlatformSettings.h"

#include <algorithm>
#include <sys/resource.h>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define VORLA_HAS_MXCSR 1
#endif

namespace
{
constexpr unsigned int flushToZeroBits = 0x8040; // FTZ 0x8000 | DAZ 0x0040
}

long raiseOpenFileLimit(long wanted)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= (rlim_t)wanted)
        return limit.rlim_cur == RLIM_INFINITY ? wanted : (long)limit.rlim_cur;

    // The soft limit may not pass the hard one: wanted 4096 under a hard limit of 1024 gives 1024.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? (rlim_t)wanted : std::min((rlim_t)wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back because setrlimit may fail; the old limit is then reported.
    getrlimit(RLIMIT_NOFILE, &limit);
    return (long)limit.rlim_cur;
}

void enableFlushToZeroOnThisThread()
{
#ifdef VORLA_HAS_MXCSR
    // Or-ing keeps the thread's rounding mode and exception masks.
    _mm_setcsr(_mm_getcsr() | flushToZeroBits);
#endif
}

bool isFlushToZeroEnabledOnThisThread()
{
#ifdef VORLA_HAS_MXCSR
    return (_mm_getcsr() & flushToZeroBits) == flushToZeroBits;
#else
    return false;
#endif
}
