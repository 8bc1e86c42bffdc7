/*
 * Prints a node tree into one growing string, recursing once per nesting level. Names are copied
 * unchanged, while attribute values and texts pass through one escaping routine that works on code
 * points rather than bytes. Line breaks and indentation are added only where no text node is
 * adjacent, because next to text they would become part of its content.
 */
#include "player/layout/LayoutTextWriter.h"

#include <cstdint>

namespace
{
constexpr const char* kNewLine = "\r\n";
constexpr size_t kLineWrapLength = 60;

bool isPlain(uint32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    static constexpr std::string_view kPunctuation = " .,;:-()_+=?!$#@[]/|*%~{}'\\";
    // The range test must come before the narrowing cast: code point 0x12C would otherwise shrink
    // to 0x2C and pass for a comma.
    return c < 0x80 && kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

// Decodes one UTF-8 sequence (lenient: a stray byte stands for itself).
uint32_t nextCodePoint(const std::string& text, size_t& i)
{
    // Needs i to be inside the text. At least one byte is consumed per call, so the callers' loops
    // end, and a sequence cut off by the end of the text stops there.
    const auto c = static_cast<unsigned char>(text[i++]);
    size_t extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    uint32_t cp = extra == 3 ? (c & 0x07u) : extra == 2 ? (c & 0x0fu) : extra == 1 ? (c & 0x1fu) : c;
    while (extra-- > 0 && i < text.size())
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3fu);
    return cp;
}

size_t codePointCount(const std::string& text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count)
        nextCodePoint(text, i);
    return count;
}

// With escapeLineEnds set, as for attribute values, a line feed becomes "&#10;"; in text it stays
// raw. Other characters that are not plain become decimal references, so é is written as "&#233;".
void writeEscaped(std::string& out, const std::string& text, bool escapeLineEnds)
{
    for (size_t i = 0; i < text.size();)
    {
        const uint32_t c = nextCodePoint(text, i);
        if (isPlain(c))
            out += static_cast<char>(c);
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '>') out += "&gt;";
        else if (c == '<') out += "&lt;";
        else if ((c == '\n' || c == '\r') && !escapeLineEnds)
            out += static_cast<char>(c);
        else
            out += "&#" + std::to_string(c) + ";";
    }
}

void writeElement(std::string& out, const LayoutNode& node, size_t indent)
{
    out.append(indent, ' ');
    if (node.isText())
    {
        writeEscaped(out, node.text, false);
        return;
    }
    out += '<';
    out += node.name;
    // Aligns wrapped attributes under the first one. For "knob" at indent 2 this is 2 + 4 + 1 = 7
    // spaces; the blank before each attribute then puts its name in column 8, as on the first
    // line.
    const size_t attributeIndent = indent + codePointCount(node.name) + 1;
    size_t lineLength = 0;
    for (const auto& [name, value] : node.attributes)
    {
        // Tested before an attribute is written, so a line may run past the limit by its last
        // attribute. The length is in bytes and leaves out the indentation and the tag name.
        if (lineLength > kLineWrapLength)
        {
            out += kNewLine;
            out.append(attributeIndent, ' ');
            lineLength = 0;
        }
        const size_t start = out.size();
        out += ' ';
        out += name;
        out += "=\"";
        writeEscaped(out, value, true);
        out += '"';
        lineLength += out.size() - start;
    }
    if (node.children.empty())
    {
        out += "/>";
        return;
    }
    out += '>';
    bool lastWasText = false;
    for (const auto& child : node.children)
    {
        if (child.isText())
        {
            writeEscaped(out, child.text, false);
            lastWasText = true;
            continue;
        }
        if (!lastWasText)
            out += kNewLine;
        // After text the element follows directly, without line break or indent, and its own
        // children are then indented from column zero.
        writeElement(out, child, lastWasText ? 0 : indent + 2);
        lastWasText = false;
    }
    if (!lastWasText)
    {
        out += kNewLine;
        out.append(indent, ' ');
    }
    out += "</";
    out += node.name;
    out += '>';
}
} // namespace

std::string writeLayoutText(const LayoutNode& root)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += kNewLine;
    out += kNewLine;
    writeElement(out, root, 0);
    out += kNewLine;
    return out;
}
