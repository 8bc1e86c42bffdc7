#include "player/plugin/PlayerEdits.h"

#include "model/DocumentEdit.h"
#include "model/MInstrument.h"
#include "params/description/ParameterDescription.h"

#include <cstring>

namespace
{
// The union of the effects of the fields whose bytes differ.
template <typename Block>
unsigned effectsOfChange(ParameterBlock kind, const Block& before, const Block& after)
{
    const auto* a = reinterpret_cast<const unsigned char*>(&before);
    const auto* b = reinterpret_cast<const unsigned char*>(&after);
    const auto fields = parameterFieldsOf(kind);
    unsigned effects = ParameterEffect::none;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const size_t begin = fields[i]->offset;
        const size_t end = i + 1 < fields.size() ? fields[i + 1]->offset : sizeof(Block);
        if (std::memcmp(a + begin, b + begin, end - begin) != 0)
            effects |= fields[i]->effects;
    }
    return effects;
}
} // namespace

namespace PlayerEdits
{
void changeInstrument(MInstrument& instrument, const std::function<void(InstrumentParams&)>& change)
{
    const MInstrument::StructureEdit lock(instrument);
    InstrumentParams after = instrument.params;
    change(after);
    const unsigned effects = effectsOfChange(ParameterBlock::instrument, instrument.params, after);
    makeInstrumentParamsEdit(instrument, instrument.params, after, effects)->apply(instrument);
}

void changeGroup(MInstrument& instrument, MGroup& group, const std::function<void(GroupParams&)>& change)
{
    const MInstrument::StructureEdit lock(instrument);
    GroupParams after = group.params;
    change(after);
    const unsigned effects = effectsOfChange(ParameterBlock::group, group.params, after);
    makeGroupParamsEdit(group, group.params, after, effects)->apply(instrument);
}

void readStill(MInstrument& instrument, const std::function<void()>& read)
{
    const MInstrument::StructureEdit lock(instrument);
    read();
}
} // namespace PlayerEdits
