/*
 * Turns a layout text into a tree of LayoutNode in one forward pass, without recursion. The text
 * is first cut at a NUL, then checked for size and UTF-8 validity, so the parsing steps can work
 * byte by byte on well-formed input. A single cursor, the running totals and the error message are
 * shared by the parsing methods; each method expects the cursor on the construct it reads and
 * leaves it just behind, except that attribute values stop on their closing quote. The first
 * failure records its message and unwinds at once, with the cursor giving the error offset.
 */
#include "player/layout/LayoutTextReader.h"

#include <algorithm>
#include <cstdint>

namespace
{
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Name characters as JUCE's reader takes them: letters, digits, '_', '-',
// ':', '.', and every non-ASCII character.
bool isNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
        || u == ':' || u == '.' || u >= 0x80;
}

// Needs pos to be no greater than the text's size, since substr throws beyond it. Near the end
// substr returns a shorter piece, which simply compares unequal.
bool startsWith(std::string_view text, size_t pos, std::string_view prefix)
{
    return text.substr(pos, prefix.size()) == prefix;
}

bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xe0) == 0xc0) { extra = 1; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; cp = c & 0x07; }
        else return false;
        // The last continuation byte sits at i + extra, so it must lie inside the text; a sequence
        // cut off by the end is refused before its bytes are read.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Smallest code point that needs each sequence length, indexed by the number of
        // continuation bytes. It refuses overlong forms: the bytes C0 AF decode to 0x2F, which is
        // below 0x80. Surrogates and values above 0x10FFFF are refused in the same test.
        static constexpr uint32_t kMinimum[] = { 0, 0x80, 0x800, 0x10000 };
        if (cp < kMinimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

// Expects a code point already checked to be at most 0x10FFFF and no surrogate, as readEntity
// does. For example 0xE9 takes the two-byte branch: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    else
    {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// Holds only a view of the text, so the caller's buffer must outlive the parser. The cursor and
// the totals are never reset, which makes an instance good for one run.
class Parser
{
public:
    explicit Parser(std::string_view text) : in_(text) {}

    LayoutParseResult run()
    {
        LayoutParseResult result;
        LayoutNode root;
        // The tree is built in a local and moved into the result only on success, so a failed
        // parse never hands out a partial tree.
        if (parseDocument(root))
            result.root = std::move(root);
        else
        {
            result.error = error_;
            result.errorOffset = std::min(pos_, in_.size());
        }
        return result;
    }

private:
    enum class TagEnd { empty, open, failed };

    std::string_view in_;
    size_t pos_ = 0;
    size_t nodes_ = 0;
    size_t attributes_ = 0;
    std::string error_;

    bool fail(std::string message)
    {
        error_ = std::move(message);
        return false;
    }

    bool atEnd() const { return pos_ >= in_.size(); }
    // Yields NUL beyond the end, so callers can compare without testing for the end first. This is
    // unambiguous because the text was cut at its first NUL before parsing.
    char peek(size_t ahead = 0) const { return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : '\0'; }

    void skipSpace()
    {
        while (!atEnd() && isSpace(in_[pos_]))
            ++pos_;
    }

    // Skips white space, comments and processing instructions; false when
    // one of them is not closed.
    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith(in_, pos_, "<!--"))
            {
                // The search starts behind the four opening characters, so the dashes of the
                // opening cannot also serve as part of the closing: "<!-->" alone is not a
                // complete comment.
                const auto close = in_.find("-->", pos_ + 4);
                if (close == std::string_view::npos)
                    return fail("unterminated comment");
                pos_ = close + 3;
            }
            else if (startsWith(in_, pos_, "<?"))
            {
                const auto close = in_.find("?>", pos_ + 2);
                if (close == std::string_view::npos)
                    return fail("malformed header");
                pos_ = close + 2;
            }
            else
                return true;
        }
    }

    bool parseDocument(LayoutNode& root)
    {
        if (in_.empty())
            return fail("not enough input");
        // The size is tested before the UTF-8 scan, so an oversized text is turned away without
        // being walked.
        if (in_.size() > layoutlimits::kMaxTextBytes)
            return fail("text longer than " + std::to_string(layoutlimits::kMaxTextBytes) + " bytes");
        if (!isValidUtf8(in_))
            return fail("text is not valid UTF-8");
        if (!skipMisc())
            return false;
        if (startsWith(in_, pos_, "<!DOCTYPE"))
            return fail("document type declarations are not accepted");
        if (atEnd() || peek() != '<')
            return fail("no root element");

        // Path from the root to the innermost open element, replacing recursion. The raw pointers
        // stay valid because children are added only to the innermost element: a reallocation of
        // its children moves siblings that are already closed, never an element on this path.
        std::vector<LayoutNode*> open;
        const TagEnd rootEnd = readStartTag(root);
        if (rootEnd == TagEnd::failed)
            return false;
        if (rootEnd == TagEnd::open)
            open.push_back(&root);

        // Ends when the root's end tag empties the path, or at once for a root closed with "/>".
        // Whatever follows the root is not read.
        while (!open.empty())
        {
            LayoutNode& parent = *open.back();
            if (atEnd())
                return fail("unmatched tags");
            if (peek() != '<')
            {
                if (!readText(parent))
                    return false;
                continue;
            }
            if (peek(1) == '/')
            {
                // Like JUCE's reader, the end tag's name is not compared.
                const auto close = in_.find('>', pos_);
                if (close == std::string_view::npos)
                    return fail("unmatched tags");
                pos_ = close + 1;
                open.pop_back();
                continue;
            }
            if (startsWith(in_, pos_, "<![CDATA["))
            {
                // The offset 9 is the length of the opening "<![CDATA[". The content is stored as
                // it stands: no entities are decoded, line ends are not changed, and a blank or
                // empty section still becomes a text node, unlike ordinary text.
                const auto close = in_.find("]]>", pos_ + 9);
                if (close == std::string_view::npos)
                    return fail("unterminated CDATA section");
                if (!countNode())
                    return false;
                parent.children.push_back(LayoutNode::textNode(std::string(in_.substr(pos_ + 9, close - pos_ - 9))));
                pos_ = close + 3;
                continue;
            }
            if (startsWith(in_, pos_, "<!--") || startsWith(in_, pos_, "<?"))
            {
                if (!skipMisc())
                    return false;
                continue;
            }
            // The path includes the root, so with a limit of 64 an element on level 64 is read
            // while 63 are open, and one on level 65 is refused, even if it would close itself.
            if (open.size() >= layoutlimits::kMaxDepth)
                return fail("elements nested deeper than " + std::to_string(layoutlimits::kMaxDepth) + " levels");
            // The child is placed in its parent before it is parsed, so the address pushed on the
            // path is its final one.
            parent.children.emplace_back();
            LayoutNode& child = parent.children.back();
            const TagEnd end = readStartTag(child);
            if (end == TagEnd::failed)
                return false;
            if (end == TagEnd::open)
                open.push_back(&child);
        }
        return true;
    }

    // Expects the cursor on '<'. Fills in the name and attributes and reports whether the element
    // was closed by "/>" or still waits for content; the caller pushes it on the path only in the
    // second case.
    TagEnd readStartTag(LayoutNode& node)
    {
        if (!countNode())
            return TagEnd::failed;
        ++pos_; // '<'
        skipSpace();
        const size_t nameStart = pos_;
        while (!atEnd() && isNameChar(in_[pos_]))
            ++pos_;
        if (pos_ == nameStart)
            return failTag("tag name missing");
        node.name = std::string(in_.substr(nameStart, pos_ - nameStart));

        for (;;)
        {
            // White space between attributes is optional, so a="1"b="2" reads as two attributes.
            // Repeated names are all kept, in order.
            skipSpace();
            if (atEnd())
                return failTag("unmatched tags");
            const char c = in_[pos_];
            if (c == '/' && peek(1) == '>')
            {
                pos_ += 2;
                return TagEnd::empty;
            }
            if (c == '>')
            {
                ++pos_;
                return TagEnd::open;
            }
            if (!isNameChar(c))
                return failTag("illegal character found in " + node.name + ": '" + std::string(1, c) + "'");

            const size_t attributeStart = pos_;
            while (!atEnd() && isNameChar(in_[pos_]))
                ++pos_;
            std::string attributeName(in_.substr(attributeStart, pos_ - attributeStart));
            skipSpace();
            // Also catches a text that ends after the name, since peek then gives NUL.
            if (peek() != '=')
                return failTag("expected '=' after attribute '" + attributeName + "'");
            ++pos_;
            skipSpace();
            const char quote = peek();
            if (quote != '"' && quote != '\'')
                return failTag("illegal character found in " + node.name + ": '" + std::string(1, quote) + "'");
            ++pos_;
            std::string value;
            if (!readUntil(quote, value))
                return TagEnd::failed;
            ++pos_; // closing quote
            // The total runs over the whole document, not per element, and is tested before the
            // attribute is stored.
            if (++attributes_ > layoutlimits::kMaxAttributes)
                return failTag("more than " + std::to_string(layoutlimits::kMaxAttributes) + " attributes");
            node.attributes.emplace_back(std::move(attributeName), std::move(value));
        }
    }

    // Elements and texts together, so that neither can fill memory.
    bool countNode()
    {
        if (++nodes_ <= layoutlimits::kMaxNodes)
            return true;
        return fail("more than " + std::to_string(layoutlimits::kMaxNodes) + " elements and texts");
    }

    // Lets a tag-reading step record its message and return the matching TagEnd in one statement.
    TagEnd failTag(std::string message)
    {
        fail(std::move(message));
        return TagEnd::failed;
    }

    // Reads a quoted attribute value up to (not past) its closing quote.
    bool readUntil(char quote, std::string& value)
    {
        for (;;)
        {
            if (atEnd())
                return fail("unmatched quotes");
            const char c = in_[pos_];
            // Only a raw quote ends the value. One written as &quot; is decoded by readEntity
            // straight into the value and never compared here. The other kind of quote, line
            // breaks and '<' are taken as ordinary characters.
            if (c == quote)
                return true;
            if (c == '&')
            {
                if (!readEntity(value))
                    return false;
                continue;
            }
            value += c;
            ++pos_;
        }
    }

    // A character block up to the next '<'; kept when not only white space.
    // CR LF and lone CR become LF, as in JUCE's reader.
    bool readText(LayoutNode& parent)
    {
        std::string content;
        bool meaningful = false;
        while (!atEnd() && in_[pos_] != '<')
        {
            const char c = in_[pos_];
            if (c == '&')
            {
                if (!readEntity(content))
                    return false;
                // An entity makes the block worth keeping even when it stands for a blank, so a
                // text of just "&#32;" survives where a plain space would be dropped.
                meaningful = true;
                continue;
            }
            ++pos_;
            if (c == '\r')
            {
                // The CR of a CR LF pair is dropped and the LF is added on the next round, so
                // "a\r\nb" becomes "a\nb"; a CR on its own is replaced by LF.
                if (peek() == '\n')
                    continue;
                content += '\n';
                continue;
            }
            content += c;
            meaningful = meaningful || !isSpace(c);
        }
        // Text is read only inside an open element, so reaching the end here means that an end tag
        // is absent.
        if (atEnd())
            return fail("unmatched tags");
        // Blank blocks leave before they are counted, so the indentation between elements does not
        // use up the node limit.
        if (!meaningful)
            return true;
        if (!countNode())
            return false;
        parent.children.push_back(LayoutNode::textNode(std::move(content)));
        return true;
    }

    // Decodes one entity at the cursor and appends the result to out. The decoded character is not
    // scanned again: "&amp;lt;" gives the text "&lt;", not '<'.
    bool readEntity(std::string& out)
    {
        ++pos_; // '&'
        const auto semicolon = in_.find(';', pos_);
        // An entity's name may be at most 16 characters, so a bare '&' far ahead of some unrelated
        // semicolon is refused rather than swallowing the text between them.
        if (semicolon == std::string_view::npos || semicolon - pos_ > 16)
            return fail("illegal escape sequence");
        const std::string_view name = in_.substr(pos_, semicolon - pos_);
        pos_ = semicolon + 1;

        static constexpr std::pair<std::string_view, char> kNamed[] = {
            { "amp", '&' }, { "quot", '"' }, { "apos", '\'' }, { "lt", '<' }, { "gt", '>' }
        };
        for (const auto& [entity, character] : kNamed)
            if (equalsIgnoringAsciiCase(name, entity))
            {
                out += character;
                return true;
            }

        if (name.size() < 2 || name[0] != '#')
            return fail("unknown entity");
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        // The digit limits keep the sum below far from overflowing 64 bits: eight hexadecimal
        // digits stay under 2^32, twelve decimal ones under 10^12. Leading zeros count towards the
        // limit.
        if (digits.empty() || digits.size() > (hex ? 8u : 12u))
            return fail("illegal escape sequence");
        uint64_t code = 0;
        for (const char d : digits)
        {
            int value = -1;
            if (d >= '0' && d <= '9') value = d - '0';
            else if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
            if (value < 0)
                return fail("illegal escape sequence");
            code = code * (hex ? 16 : 10) + static_cast<uint64_t>(value);
        }
        // Keeps the decoded strings valid UTF-8 and free of NUL, as the raw text already is, and
        // makes the narrowing to 32 bits below lossless.
        if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return fail("illegal escape sequence");
        appendUtf8(out, static_cast<uint32_t>(code));
        return true;
    }
};
} // namespace

LayoutParseResult parseLayoutText(std::string_view text)
{
    // Done before the parser is built, so neither the size limit nor the UTF-8 check sees anything
    // behind the NUL.
    const auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    return Parser(text).run();
}
