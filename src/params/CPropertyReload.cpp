/*
 * Ends the slider at lastFrame, or at 1 when that is 0, keeping the range nonempty.
 */
#include "params/CPropertyReload.h"

CPropertyReload::CPropertyReload(CFieldBinding b, const ParameterField& f, uint64_t lastFrame)
    : CBoundSliderProperty(std::move(b), f, static_cast<double>(lastFrame > 0 ? lastFrame : 1), 1.0)
{
}
