/*
 * Parses SFZ texts held in strings and checks the headers, opcodes, files and lines that parseSfz
 * records. Lambdas answer the includes in place of files, which lets the second test describe an
 * include tree far too large to write out. Each header keeps an index into document.files and a
 * line within that file, and the tests follow both across an include and back.
 */
#include "model/SfzParser.h"

#include <gtest/gtest.h>

TEST(SfzParser, KeepsFileAndLineOfEveryOpcode)
{
    const std::string text = "/* a block\n comment */ <global> volume=-3\n"
                             "#define $ROOT 60\n"
                             "<region> sample=My Piano\\C 4.wav key=$ROOT // trailing\n"
                             "\n#include \"more.sfzh\"\n"
                             "<region>sample=x.wav<region>\r\n";
    // The return value says whether the name was found; the text comes back through out.
    const SfzIncludeReader include = [](const std::string& name, std::string& out, std::string&)
    {
        out = name == "more.sfzh" ? "<group> lokey=$ROOT\n\n hikey=72" : "";
        return name == "more.sfzh";
    };
    SfzDocument document;
    std::string error;
    ASSERT_TRUE(parseSfz(text, "piano.sfz", include, document, error)) << error;
    ASSERT_EQ(document.files, (std::vector<std::string> { "piano.sfz", "more.sfzh" }));
    ASSERT_EQ(document.headers.size(), 5u);

    const SfzHeader& global = document.headers[0];
    EXPECT_EQ(global.name, "global");
    EXPECT_EQ(global.line, 2);
    ASSERT_EQ(global.opcodes.size(), 1u);
    EXPECT_EQ(global.opcodes[0].value, "-3");

    const SfzHeader& region = document.headers[1];
    ASSERT_EQ(region.opcodes.size(), 2u);
    EXPECT_EQ(region.opcodes[0].name, "sample");
    EXPECT_EQ(region.opcodes[0].value, "My Piano\\C 4.wav"); // spaces kept, cut before the next opcode
    EXPECT_EQ(region.opcodes[1].value, "60");
    EXPECT_EQ(region.opcodes[1].line, 4);

    const SfzHeader& group = document.headers[2];
    EXPECT_EQ(group.file, 1);
    ASSERT_EQ(group.opcodes.size(), 2u);
    EXPECT_EQ(group.opcodes[0].value, "60"); // variables reach included files
    EXPECT_EQ(group.opcodes[1].line, 3);

    // After the include the index falls back to 0 and the count goes on at 7, not from the
    // included file's last line.
    EXPECT_EQ(document.headers[3].file, 0);
    EXPECT_EQ(document.headers[3].line, 7);
    EXPECT_EQ(document.headers[3].opcodes[0].value, "x.wav");
    // The header right behind x.wav ends that value without a space, and the carriage return adds
    // no opcode to the last region.
    EXPECT_TRUE(document.headers[4].opcodes.empty());
}

TEST(SfzParser, AFailureLeavesTheDocumentAsItWas)
{
    SfzDocument document;
    std::string error;
    ASSERT_TRUE(parseSfz("<region> sample=a.wav", "a.sfz", {}, document, error));
    EXPECT_FALSE(parseSfz("<region> sample=a.wav\n/* open\n*/ =3", "b.sfz", {}, document, error));
    EXPECT_EQ(error.rfind("b.sfz:3:", 0), 0u) << error;
    ASSERT_EQ(document.files.size(), 1u);
    EXPECT_EQ(document.files[0], "a.sfz");
    // Variables may not grow a line without bound.
    std::string bomb = "#define $a " + std::string(4000, 'x') + "\n<region> sample=";
    // 400 uses of 4000 characters would make a line of 1,600,000.
    for (int i = 0; i < 400; ++i)
        bomb += "$a";
    EXPECT_FALSE(parseSfz(bomb, "c.sfz", {}, document, error));
    EXPECT_NE(error.find("c.sfz:2: variables make this line too long"), std::string::npos) << error;
    // Files ten deep that each include the next three times (3^10 files) end early.
    const SfzIncludeReader again = [](const std::string& name, std::string& out, std::string&)
    {
        const std::string next = "#include \"" + name + "x\"\n";
        // The name gains an x at each level, so its length is the depth, and at ten the text is
        // empty. Nesting therefore ends by itself, and a limit on the number of files has to stop
        // this.
        out = name.size() < 10 ? next + next + next : "";
        return true;
    };
    EXPECT_FALSE(parseSfz("#include \"x\"", "d.sfz", again, document, error));
    EXPECT_NE(error.find("too many included files"), std::string::npos) << error;
}
