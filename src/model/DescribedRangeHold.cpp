/*
 * Checks the described fields of a parameter block and writes back only the values that have to
 * change. Each overload names the kind that matches its block, which hold sees only as an untyped
 * pointer.
 */
#include "model/DescribedRangeHold.h"

#include "params/description/ParameterDescription.h"

#include <cmath>

namespace
{
void hold(void* block, ParameterBlock kind)
{
    for (const ParameterField* field : parameterFieldsOf(kind))
    {
        if (field->lastFrameMaximum)
            continue;
        const double value = readParameter(block, *field);
        double held = value;
        // Tested first, since NaN would pass both range comparisons. With a maximum of 127, a
        // stored 200 becomes 127.
        if (!std::isfinite(held))
            held = field->defaultValue;
        else if (held < field->minimum)
            held = field->minimum;
        else if (held > field->maximum)
            held = field->maximum;
        // NaN compares unequal to itself, so it is always rewritten.
        if (!(held == value))
            writeParameter(block, *field, held);
    }
}
} // namespace

void holdToDescribedRanges(InstrumentParams& params) { hold(&params, ParameterBlock::instrument); }
void holdToDescribedRanges(GroupParams& params) { hold(&params, ParameterBlock::group); }
void holdToDescribedRanges(SampleParams& params) { hold(&params, ParameterBlock::sample); }
