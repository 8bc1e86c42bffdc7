// Feeds arbitrary bytes to the player layout reader, then reads the result the
// way the panel does (the images controls name decoded within the panel's
// pixel budget, values read) and writes it again.
#include "player/layout/ImageDecoder.h"
#include "player/layout/LayoutImageUse.h"
#include "player/layout/LayoutTextReader.h"
#include "player/layout/LayoutTextWriter.h"
#include "player/layout/LayoutValues.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto result = parseLayoutText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.root)
        return 0;
    const auto used = imageIdsInUse(*result.root);
    ImagePixelBudget budget;
    for (const auto& child : result.root->children)
    {
        if (child.hasName("images"))
            for (const auto& image : child.children)
                if (used.count(readLayoutInt(image.name)) != 0)
                    if (const auto bytes = decodeLayoutBase64(image.childText()))
                        if (const auto decoded = decodeImage(bytes->data(), bytes->size(), budget.remaining()))
                            budget.spend(decoded->width, decoded->height);
        for (const auto& [name, value] : child.attributes)
        {
            readLayoutInt(value);
            readLayoutNumber(value);
            readLayoutBool(value);
            readLayoutHex(value);
        }
    }
    const std::string written = writeLayoutText(*result.root);
    // What the writer prints must read again.
    if (!parseLayoutText(written).root)
        __builtin_trap();
    return 0;
}
