/*
 * Converts between the strings in a layout's attributes and typed values, and reads image
 * dimensions from raw header bytes. The number readers never fail: they skip leading blanks or
 * stray characters and fall back to zero or false, while the base-64 and image functions return an
 * empty optional for input they cannot use. Image sizes come from the header alone, so a size can
 * be judged before any pixels are decoded.
 */
#include "player/layout/LayoutValues.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimStart(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::optional<ImageSize> probeJpeg(const uint8_t* data, size_t size)
{
    // Starts behind the two-byte start marker that the caller has checked, then hops from segment
    // to segment until a frame header turns up.
    size_t pos = 2;
    while (pos + 4 <= size)
    {
        if (data[pos] != 0xff)
            return std::nullopt;
        const uint8_t marker = data[pos + 1];
        if (marker == 0xff)
        {
            ++pos; // fill byte
            continue;
        }
        // These markers stand alone without a length field, so only their own two bytes are
        // skipped.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            pos += 2;
            continue;
        }
        const size_t length = (size_t(data[pos + 2]) << 8) | data[pos + 3];
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame, so
        // they are skipped by length like other segments.
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame)
        {
            if (pos + 9 > size)
                return std::nullopt;
            // A frame header stores the height before the width, each big-endian, after the length
            // and one precision byte.
            return ImageSize { (int(data[pos + 7]) << 8) | data[pos + 8], (int(data[pos + 5]) << 8) | data[pos + 6] };
        }
        // The length includes its own two bytes, so a smaller value is malformed. The next marker
        // lies at pos + 2 + length.
        if (length < 2)
            return std::nullopt;
        pos += 2 + length;
    }
    return std::nullopt;
}
} // namespace

std::string layoutPropertyName(LayoutProperty property)
{
    return std::to_string(static_cast<int>(property));
}

std::string layoutColourAttributeName(int colourId)
{
    return std::to_string(colourId + kLayoutColourNameOffset);
}

int readLayoutInt(std::string_view text)
{
    text = trimStart(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            break;
        // Clamping at each digit keeps the product within 64 bits however long the text is. The
        // ceiling is one above INT_MAX so that "-2147483648" still reaches INT_MIN; the final
        // clamp brings a positive value back to INT_MAX.
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(INT_MAX) + 1);
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

double readLayoutNumber(std::string_view text)
{
    text = trimStart(text);
    // from_chars takes a minus sign but no plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which the finite test turns into 0, as it does with
    // an out-of-range number through the error code.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

bool readLayoutBool(std::string_view text)
{
    text = trimStart(text);
    if (text.empty())
        return false;
    const char c = text.front();
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

uint32_t readLayoutHex(std::string_view text)
{
    uint32_t value = 0;
    // Characters that are not hexadecimal digits are passed over, so "0x1F" gives 0x1F. Beyond
    // eight digits the earliest are shifted out: "123456789" gives 0x23456789.
    for (const char c : text)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(c));
        if (digit >= 0)
            value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

std::string writeLayoutHex(uint32_t value)
{
    // Widening the unsigned value to 64 bits keeps it positive, so 0xFF000000 prints as "ff000000"
    // without sign extension.
    return juce::String::toHexString(static_cast<juce::int64>(value)).toStdString();
}

std::string writeLayoutNumber(double value)
{
    return juce::var(value).toString().toStdString();
}

std::optional<std::vector<uint8_t>> decodeLayoutBase64(std::string_view text)
{
    const auto dot = text.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    // The text form is plain ASCII.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::nullopt;
    const std::string_view countText = trimStart(text.substr(0, dot));
    uint64_t count = 0;
    // Parsing into an unsigned type is what rejects a minus sign.
    const auto parsed = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (parsed.ec != std::errc())
        return std::nullopt;
    // Every character carries 6 bits; the count may not promise more bytes
    // than the characters hold (so a short text cannot ask for gigabytes).
    const uint64_t characters = text.size() - dot - 1;
    // Four characters hold 4 * 6 / 8 = 3 bytes, so "3.abcd" passes this test and "4.abcd" does
    // not. It must precede the decoding below, which is handed the count as part of the text.
    if (count > characters * 6 / 8)
        return std::nullopt;
    juce::MemoryBlock block;
    if (!block.fromBase64Encoding(juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))))
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    return std::vector<uint8_t>(bytes, bytes + block.getSize());
}

std::string encodeLayoutBase64(const std::vector<uint8_t>& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size()).toBase64Encoding().toStdString();
}

std::optional<ImageSize> probeImageSize(const uint8_t* data, size_t size)
{
    static constexpr uint8_t kPng[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // The 24 bytes cover the signature, the first chunk's length and type, and the big-endian
    // width and height at offsets 16 and 20.
    if (size >= 24 && std::equal(std::begin(kPng), std::end(kPng), data))
    {
        const uint32_t width = bigEndian32(data + 16);
        const uint32_t height = bigEndian32(data + 20);
        // A side that does not fit an int is reported as INT_MAX both ways, which
        // isDecodableImageSize refuses for exceeding the side limit.
        if (width > INT_MAX || height > INT_MAX)
            return ImageSize { INT_MAX, INT_MAX };
        return ImageSize { int(width), int(height) };
    }
    // GIF stores its screen width and height little-endian, right behind the six-byte signature
    // and version.
    if (size >= 10 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F')
        return ImageSize { data[6] | (data[7] << 8), data[8] | (data[9] << 8) };
    if (size >= 4 && data[0] == 0xff && data[1] == 0xd8)
        return probeJpeg(data, size);
    return std::nullopt;
}

bool isDecodableImageSize(const uint8_t* data, size_t size)
{
    const auto imageSize = probeImageSize(data, size);
    // Both limits are needed: 16384 by 16384 passes the side limit but has sixteen times the
    // permitted pixels, while 16384 by 1024 just fits. The product is taken in 64 bits.
    return imageSize && imageSize->width > 0 && imageSize->height > 0
        && imageSize->width <= layoutlimits::kMaxImageSide && imageSize->height <= layoutlimits::kMaxImageSide
        && int64_t(imageSize->width) * imageSize->height <= layoutlimits::kMaxImagePixels;
}
