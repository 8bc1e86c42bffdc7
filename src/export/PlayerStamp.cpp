/*
 * Writes the plug-in and vendor names into a copied player. For Windows the whole file is loaded,
 * patched in memory at fixed offsets and written back at the same size. For Linux the library
 * inside the bundle is renamed where needed, then the identity is written into the bundle.
 */
#include "export/PlayerStamp.h"

#include "model/PlayerIdentity.h"

#include <algorithm>

namespace PlayerStamp
{
juce::MemoryBlock utf8CutTo(const juce::String& text, size_t maxBytes)
{
    const auto* utf8 = text.toRawUTF8();
    size_t length = std::min(std::strlen(utf8), maxBytes);
    // Back off over continuation bytes so that no character is split.
    if (length < std::strlen(utf8))
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
            --length;
    return juce::MemoryBlock(utf8, length);
}

namespace
{
void copyWithin(juce::MemoryBlock& bytes, size_t offset, const juce::MemoryBlock& text)
{
    // Also keeps the unsigned subtraction below from wrapping around.
    if (offset >= bytes.getSize())
        return;
    const auto count = std::min(text.getSize(), bytes.getSize() - offset);
    std::memcpy(static_cast<char*>(bytes.getData()) + offset, text.getData(), count);
}
} // namespace

void stampWindowsBytes(juce::MemoryBlock& bytes, const juce::String& name, const juce::String& vendor)
{
    const auto size = bytes.getSize();
    // Blanking comes before the names are written, so that a shorter name leaves no rest of the
    // old text. In a block of 0x60 bytes it stops after 18.
    if (size > blankStart)
        std::memset(static_cast<char*>(bytes.getData()) + blankStart, ' ', std::min(size, blankEnd) - blankStart);
    // The name can reach 0x61 at most, which leaves 0x62 blank before the vendor at 0x63.
    copyWithin(bytes, nameOffset, utf8CutTo(name, fieldBytes - 1));
    copyWithin(bytes, vendorOffset, utf8CutTo(vendor, fieldBytes - 1));
}

bool stampWindowsPlayer(const juce::File& player, const juce::String& name, const juce::String& vendor)
{
    juce::MemoryBlock bytes;
    if (!player.loadFileAsData(bytes))
        return false;
    stampWindowsBytes(bytes, name, vendor);
    return player.replaceWithData(bytes.getData(), bytes.getSize());
}

bool stampLinuxPlayer(const juce::File& bundle, const juce::String& name, const juce::String& vendor)
{
    const auto wanted = PlayerBundle::binaryFile(bundle);
    if (!wanted.existsAsFile())
    {
        // The copy still has the library under the name of the bundle it came from.
        const auto libraries =
            PlayerBundle::binaryFolder(bundle).findChildFiles(juce::File::findFiles, false, "*.so");
        // With several libraries it would be unclear which is the player, so exactly one is
        // required.
        if (libraries.size() != 1 || !libraries.getFirst().moveFileTo(wanted))
            return false;
    }
    return PlayerBundle::writeIdentity(bundle, { name, vendor });
}
} // namespace PlayerStamp
