#include "engine/FourFrameKernel.h"

#if defined(__x86_64__) && defined(__GNUC__)
namespace
{
// Decided once at start-up, so that render never waits on a guarded static.
const bool kHasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
bool allowed = true;
} // namespace

bool four_frames::available()
{
    return kHasAvx2 && allowed;
}

void four_frames::allow(bool allow)
{
    allowed = allow;
}
#endif
