#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbered properties a player control keeps; each is stored as the
// attribute named by its decimal number.
enum class LayoutProperty
{
    Image = 1,
    Action = 2,
    Toggle = 3,
    Range = 4,
    Alignment = 5,
    Font = 6,
    FontSize = 7,
    Title = 8,
    TargetGroups = 9,
    Note = 10
};

std::string layoutPropertyName(LayoutProperty property);

// The properties a writer emits, in its order, after a control's bounds and
// before its colours.
constexpr std::array<LayoutProperty, 10> kLayoutWrittenProperties = {
    LayoutProperty::Title,  LayoutProperty::Toggle, LayoutProperty::Action, LayoutProperty::TargetGroups,
    LayoutProperty::Image,  LayoutProperty::Range,  LayoutProperty::Note,   LayoutProperty::Font,
    LayoutProperty::FontSize, LayoutProperty::Alignment,
};

// The colour ids a layout knows, in the order a writer emits them; each is
// stored as the attribute named by (id + 100). The values are JUCE's colour
// ids of the slider, text button, label, keyboard and combo box.
constexpr std::array<int, 15> kLayoutColourIds = {
    0x1001312, 0x1001311, 0x1000100, 0x1000101, 0x1000281, 0x1005000, 0x1005001, 0x1005003,
    0x1005004, 0x1005002, 0x1000a00, 0x1000c00, 0x1000d00, 0x1000e00, 0x1000b00,
};
constexpr int kLayoutColourNameOffset = 100;
std::string layoutColourAttributeName(int colourId);

// Control element names as a writer emits them, in the order a control's
// type is tested.
constexpr std::array<std::string_view, 7> kLayoutControlTypes = {
    "label", "button", "knob", "combo", "keyboard", "fader", "meter"
};

// Integer as C's atoi reads it (leading blanks, optional sign, digits;
// anything else ends it), saturated to the int range instead of overflowing.
int readLayoutInt(std::string_view text);
// Decimal number (leading blanks, optional sign, digits, fraction, exponent);
// 0 when none.
double readLayoutNumber(std::string_view text);
// True when the first non-blank character is 1, t, T, y or Y.
bool readLayoutBool(std::string_view text);
// Every hexadecimal digit of the text, in order, into 32 bits (JUCE's way).
uint32_t readLayoutHex(std::string_view text);
// Lower-case hexadecimal without leading zeros.
std::string writeLayoutHex(uint32_t value);
// A number as JUCE's XML writer prints a double (12 becomes "12.0").
std::string writeLayoutNumber(double value);

// Images: pixel limits for anything decoded from outside input.
namespace layoutlimits
{
constexpr int kMaxImageSide = 16384;
// Panel sizes and control positions are held to this many pixels either way.
constexpr int kMaxPanelSide = 16384;
constexpr int64_t kMaxImagePixels = 4096 * 4096;
} // namespace layoutlimits

// The base-64 text of a layout image element back to its bytes; nothing when
// the text is not of the form "count.characters", the count is negative, or
// the characters cannot hold that many bytes.
std::optional<std::vector<uint8_t>> decodeLayoutBase64(std::string_view text);
std::string encodeLayoutBase64(const std::vector<uint8_t>& bytes);

struct ImageSize
{
    int width = 0;
    int height = 0;
};
// Width and height from a PNG, GIF or JPEG header; nothing when the bytes are
// none of these or the header is cut short.
std::optional<ImageSize> probeImageSize(const uint8_t* data, size_t size);
// True when the header names a size the panel is willing to decode.
bool isDecodableImageSize(const uint8_t* data, size_t size);
