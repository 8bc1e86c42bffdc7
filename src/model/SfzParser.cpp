/*
 * Reads SFZ text into a flat list of headers, each with its opcodes in file order and the place
 * they came from. Every line loses its comments first, then goes either to the directive handling
 * or through variable expansion to the tokenizer. An include parses the other file on the spot
 * with the same reader, so variables and the currently open header carry over in both directions.
 * Any error is thrown as a ParseFailure and ends the whole parse; parseSfz turns it into an error
 * text and hands out a document only on success.
 */
#include "model/SfzParser.h"

#include "model/ImportReport.h"

#include <map>
#include <stdexcept>

namespace
{
// Includes nest this deep at most (a file including itself stops here).
constexpr int kMaxIncludeDepth = 16;
// Files read in all, so that files that include each other many times over
// end instead of multiplying.
constexpr size_t kMaxFiles = 1024;
// A line grown past this by variables is refused rather than built.
constexpr size_t kMaxExpandedLine = 1u << 20;

// Stays inside this parser: fail() throws it with the file and line already in the text, and
// parseSfz() catches it. Having its own type keeps other exceptions from being taken for syntax
// errors.
struct ParseFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

bool isSpace(char c)
{
    // A newline is not listed because lines are already split when this is asked. The carriage
    // return is, so that files with Windows line ends leave none at the end of a value.
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

class SfzReader
{
public:
    SfzReader(const SfzIncludeReader& readInclude, SfzDocument& document) : readInclude(readInclude), document(document)
    {
    }

    void parseFile(std::string_view text, const std::string& name, int depth)
    {
        // The index is taken before any include adds further names, so later lines of this file
        // still point to it after a nested parse returns. The name is added before parsing because
        // fail() looks it up.
        const int file = static_cast<int>(document.files.size());
        document.files.push_back(name);
        // Held per file: a block comment left open at the end of an included file does not swallow
        // the rest of the file that included it.
        bool inBlockComment = false;
        int line = 0;
        // The bound includes text.size(), so text after the last newline is read, and an empty
        // text still counts as one empty line. The loop ends because the last line sets start to
        // text.size() + 1.
        for (size_t start = 0; start <= text.size();)
        {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            ++line;
            const std::string code = withoutComments(text.substr(start, end - start), inBlockComment);
            parseLine(code, file, line, depth);
            start = end + 1;
        }
    }

private:
    [[noreturn]] void fail(int file, int line, const std::string& what) const
    {
        throw ParseFailure(importPlace(document.files[static_cast<size_t>(file)], line) + ": " + what);
    }

    static std::string withoutComments(std::string_view line, bool& inBlockComment)
    {
        std::string code;
        for (size_t i = 0; i < line.size(); ++i)
        {
            if (inBlockComment)
            {
                if (line.compare(i, 2, "*/") == 0)
                {
                    inBlockComment = false;
                    ++i;
                }
                continue;
            }
            if (line.compare(i, 2, "//") == 0)
                break;
            if (line.compare(i, 2, "/*") == 0)
            {
                inBlockComment = true;
                ++i;
                continue;
            }
            code += line[i];
        }
        return code;
    }

    void parseLine(const std::string& code, int file, int line, int depth)
    {
        const std::string_view text = trimmed(code);
        if (text.empty())
            return;
        // Only a # that leads the line starts a directive, so sample=C#4.wav is an ordinary value.
        // Directives are handled before expansion, since #define needs to see its $name
        // unexpanded.
        if (text.front() == '#')
            return directive(text, file, line, depth);
        const std::string expanded = expandVariables(text, file, line);
        tokens(expanded, file, line);
    }

    void directive(std::string_view text, int file, int line, int depth)
    {
        size_t nameEnd = 1;
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const std::string_view name = text.substr(1, nameEnd - 1);
        const std::string_view rest = trimmed(text.substr(nameEnd));
        if (name == "define")
        {
            // Starts past the dollar sign: for "$KEY 60" varEnd stops at 4, which gives the name
            // KEY and the value 60. A varEnd still at 1 means that no name followed.
            size_t varEnd = 1;
            while (varEnd < rest.size() && isNameChar(rest[varEnd]))
                ++varEnd;
            if (rest.empty() || rest.front() != '$' || varEnd == 1)
                fail(file, line, "#define needs a $name and a value");
            // A repeated #define replaces the value for the lines after it; lines already read
            // keep the old one.
            variables[std::string(rest.substr(1, varEnd - 1))] = std::string(trimmed(rest.substr(varEnd)));
            return;
        }
        if (name == "include")
        {
            if (rest.size() < 2 || rest.front() != '"' || rest.find('"', 1) == std::string_view::npos)
                fail(file, line, "#include needs a quoted file name");
            const std::string target(rest.substr(1, rest.find('"', 1) - 1));
            // The opened file has depth 0, so an include found at depth 15 is still read and one
            // at depth 16 is refused. The file count below includes the opened file too.
            if (depth + 1 > kMaxIncludeDepth)
                fail(file, line, "includes nest too deep at \"" + target + "\"");
            if (document.files.size() >= kMaxFiles)
                fail(file, line, "too many included files at \"" + target + "\"");
            // The nested parseFile() works on a view of this string, which lives here until that
            // call returns.
            std::string included, reason;
            if (!readInclude || !readInclude(target, included, reason))
                fail(file, line, "cannot read included file \"" + target + "\"" + (reason.empty() ? "" : ": " + reason));
            parseFile(included, target, depth + 1);
            return;
        }
        fail(file, line, "unknown directive #" + std::string(name));
    }

    std::string expandVariables(std::string_view text, int file, int line) const
    {
        // Values are copied in without being scanned again, so a $ inside a value stays as text
        // and definitions cannot loop. The result is tokenized afterwards, so a variable may hold
        // whole opcodes, such as lokey=1.
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] != '$')
            {
                out += text[i];
                continue;
            }
            // Takes the longest run of name characters: $KEYx looks for KEYx, not for KEY followed
            // by an x. A lone $ gives an empty name, which #define never stores, and so fails as
            // undefined.
            size_t end = i + 1;
            while (end < text.size() && isNameChar(text[end]))
                ++end;
            const auto found = variables.find(std::string(text.substr(i + 1, end - i - 1)));
            if (found == variables.end())
                fail(file, line, "undefined variable " + std::string(text.substr(i, end - i)));
            out += found->second;
            // Checked after each value, so the line can overshoot the limit by at most one value
            // before it is refused.
            if (out.size() > kMaxExpandedLine)
                fail(file, line, "variables make this line too long");
            i = end - 1;
        }
        return out;
    }

    // Headers and opcodes of one line. An opcode's value runs to the next
    // header, the next "name=" or the end of the line, so file names may
    // hold spaces.
    void tokens(std::string_view text, int file, int line)
    {
        size_t pos = 0;
        while (pos < text.size())
        {
            if (isSpace(text[pos]))
            {
                ++pos;
                continue;
            }
            if (text[pos] == '<')
            {
                const size_t close = text.find('>', pos);
                if (close == std::string_view::npos)
                    fail(file, line, "header without its closing \">\"");
                const std::string name(text.substr(pos + 1, close - pos - 1));
                for (char c : name)
                    if (!isNameChar(c))
                        fail(file, line, "bad header name <" + name + ">");
                document.headers.push_back({ name, file, line, {} });
                pos = close + 1;
                continue;
            }
            size_t nameEnd = pos;
            while (nameEnd < text.size() && isNameChar(text[nameEnd]))
                ++nameEnd;
            if (nameEnd == pos || nameEnd >= text.size() || text[nameEnd] != '=')
                fail(file, line, "expected a header or an opcode (name=value) at \"" +
                                     std::string(text.substr(pos, std::min<size_t>(20, text.size() - pos))) + "\"");
            const size_t valueStart = nameEnd + 1;
            const size_t valueEnd = endOfValue(text, valueStart);
            // Opcodes before the first header get a header with an empty name, so back() below has
            // something to return and the importer can report them.
            if (document.headers.empty())
                document.headers.push_back({ "", file, line, {} });
            document.headers.back().opcodes.push_back({ std::string(text.substr(pos, nameEnd - pos)),
                                                        std::string(trimmed(text.substr(valueStart, valueEnd - valueStart))),
                                                        file, line });
            pos = valueEnd;
        }
    }

    static size_t endOfValue(std::string_view text, size_t start)
    {
        // Only a name right after white space and directly followed by "=" ends the value. In
        // "sample=My Piano.wav key=60" the space before Piano does not, because a dot follows that
        // word, but the space before key does. An empty value works too: "key= lokey=1" returns
        // start itself.
        for (size_t i = start; i < text.size(); ++i)
        {
            if (text[i] == '<')
                return i;
            if (!isSpace(text[i]))
                continue;
            size_t word = i;
            while (word < text.size() && isSpace(text[word]))
                ++word;
            size_t wordEnd = word;
            while (wordEnd < text.size() && isNameChar(text[wordEnd]))
                ++wordEnd;
            if (wordEnd > word && wordEnd < text.size() && text[wordEnd] == '=')
                return i;
        }
        return text.size();
    }

    const SfzIncludeReader& readInclude;
    SfzDocument& document;
    // Shared by all files of one parse, so a #define in an included file also holds in the
    // including file after the #include.
    std::map<std::string, std::string> variables;
};
} // namespace

bool parseSfz(std::string_view text, const std::string& fileName, const SfzIncludeReader& readInclude,
              SfzDocument& document, std::string& error)
{
    // Filled apart from the caller's document, which therefore stays unchanged when an error stops
    // the parse halfway.
    SfzDocument parsed;
    try
    {
        SfzReader(readInclude, parsed).parseFile(text, fileName, 0);
    }
    catch (const ParseFailure& failure)
    {
        error = failure.what();
        return false;
    }
    document = std::move(parsed);
    return true;
}
