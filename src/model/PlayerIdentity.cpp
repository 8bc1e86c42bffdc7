#include "model/PlayerIdentity.h"

#include "model/XmlFileRead.h"

namespace
{
// FNV-1a over the UTF-8 bytes: stable across runs, builds and machines, so a
// host finds the same plug-in again after the instrument is exported anew.
uint32_t stableHash(const juce::String& text)
{
    uint32_t hash = 2166136261u;
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise be
        // sign-extended and alter the upper bits. The multiplication wraps at 32 bits by design.
        hash ^= static_cast<uint8_t>(*p);
        hash *= 16777619u;
    }
    return hash;
}

juce::String architectureFolderName()
{
#if defined(__aarch64__)
    return "aarch64-linux";
#elif defined(__i386__)
    return "i386-linux";
#else
    return "x86_64-linux";
#endif
}

// Lower-case ASCII letters and digits, every other run of characters one '-'.
juce::String uriWord(const juce::String& text)
{
    juce::String word;
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            word << juce::String::charToString(c);
        else if (c >= 'A' && c <= 'Z')
            word << juce::String::charToString(static_cast<char>(c - 'A' + 'a'));
        else if (word.isNotEmpty() && !word.endsWithChar('-'))
            word << "-";
    }
    word = word.trimCharactersAtEnd("-");
    return word.isEmpty() ? juce::String("player") : word;
}
} // namespace

juce::String PlayerIdentity::lv2Uri() const
{
    return "urn:vorla:player:" + uriWord(vendor) + ":" + uriWord(name) + ":" +
           juce::String::toHexString(static_cast<juce::int64>(pluginCode())).paddedLeft('0', 8);
}

uint32_t PlayerIdentity::vendorCode() const
{
    return stableHash("vendor\n" + vendor);
}

uint32_t PlayerIdentity::pluginCode() const
{
    // The line break keeps "Ab" by "c" apart from "A" by "bc". Changing these strings changes the
    // ids of every player, and hosts would no longer recognise them.
    return stableHash("plug-in\n" + name + "\n" + vendor);
}

namespace PlayerBundle
{
bool isLv2Bundle(const juce::File& bundle)
{
    return bundle.hasFileExtension(".lv2");
}

juce::File identityFile(const juce::File& bundle)
{
    if (isLv2Bundle(bundle))
        return bundle.getChildFile("player-identity.xml");
    return bundle.getChildFile("Contents").getChildFile("Resources").getChildFile("player-identity.xml");
}

bool writeIdentity(const juce::File& bundle, const PlayerIdentity& identity)
{
    juce::XmlElement root("playerIdentity");
    root.setAttribute("name", identity.name);
    root.setAttribute("vendor", identity.vendor);
    const auto file = identityFile(bundle);
    // An existing folder counts as success, so a bundle can be stamped again.
    if (!file.getParentDirectory().createDirectory())
        return false;
    return file.replaceWithText(root.toString());
}

std::optional<PlayerIdentity> readIdentity(const juce::File& bundle)
{
    // A name and a vendor: anything bigger is no identity a host should wait for.
    constexpr size_t maxIdentityBytes = 64 * 1024;
    const auto file = identityFile(bundle);
    if (!file.exists())
        return std::nullopt;
    const auto root = readXmlFile(file, maxIdentityBytes);
    // A name is required, while an absent vendor falls back to the default.
    if (root == nullptr || !root->hasTagName("playerIdentity") || root->getStringAttribute("name").isEmpty())
        return std::nullopt;
    return PlayerIdentity { root->getStringAttribute("name"), root->getStringAttribute("vendor", defaultVendor) };
}

PlayerIdentity identityOf(const juce::File& location)
{
    if (auto stamped = readIdentity(location))
        return *stamped;
    return { location.getFileNameWithoutExtension(), defaultVendor };
}

juce::File instrumentFileFor(const juce::File& location)
{
    const auto stem = location.getFileNameWithoutExtension();
    // For "Piano.vst3" this is "Piano.instruments/Piano.vxn" in the same folder.
    return location.getSiblingFile(stem + ".instruments").getChildFile(stem + ".vxn");
}

juce::File binaryFolder(const juce::File& bundle)
{
    if (isLv2Bundle(bundle))
        return bundle;
    return bundle.getChildFile("Contents").getChildFile(architectureFolderName());
}

juce::File binaryFile(const juce::File& bundle)
{
    if (isLv2Bundle(bundle))
        return bundle.getChildFile(lv2BinaryName);
    return binaryFolder(bundle).getChildFile(bundle.getFileNameWithoutExtension() + ".so");
}
} // namespace PlayerBundle
