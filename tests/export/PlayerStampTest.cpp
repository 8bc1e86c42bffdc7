/*
 * Checks that two names are written into fixed places of a player file and that the bytes around
 * them stay as they were. The stamp covers 38 bytes from 0x4E: four blanks, then two 17-byte
 * fields at 0x52 and 0x63, ending before 0x74. Most tests work on blocks in memory, filled with a
 * pattern that makes a stray write show up, and the last one goes through a file on disk.
 */
#include "export/PlayerStamp.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock filledBytes(size_t size)
{
    // The block starts uninitialised, so the loop has to set each byte before two blocks can be
    // compared.
    juce::MemoryBlock bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(0x80 | (i & 0x3F)); // never a blank, never a name byte
    return bytes;
}

// There is no range check: offset + count must stay within the block.
std::string bytesAt(const juce::MemoryBlock& bytes, size_t offset, size_t count)
{
    return std::string(static_cast<const char*>(bytes.getData()) + offset, count);
}
} // namespace

TEST(PlayerStamp, WindowsNamesGoToTheirFieldsWithBlanksAfterThem)
{
    auto bytes = filledBytes(0x200);
    const auto before = bytes;
    PlayerStamp::stampWindowsBytes(bytes, "MySound", "Tessaly");

    EXPECT_EQ(bytesAt(bytes, 0x4E, 4), "    ");
    EXPECT_EQ(bytesAt(bytes, 0x52, 17), "MySound          ");
    EXPECT_EQ(bytesAt(bytes, 0x63, 17), "Tessaly          ");
    // Nothing outside the 38 blanked bytes changes.
    EXPECT_EQ(bytesAt(bytes, 0, 0x4E), bytesAt(before, 0, 0x4E));
    EXPECT_EQ(bytesAt(bytes, 0x74, 0x200 - 0x74), bytesAt(before, 0x74, 0x200 - 0x74));
}

TEST(PlayerStamp, ShortFilesAreStampedOnlyWithinTheirBytes)
{
    // Sizes before, inside and just past the stamped range.
    for (const size_t size : { size_t(0), size_t(0x10), size_t(0x4E), size_t(0x50), size_t(0x55), size_t(0x63),
                               size_t(0x68), size_t(0x73), size_t(0x74) })
    {
        SCOPED_TRACE(size);
        auto bytes = filledBytes(size);
        const auto before = bytes;
        // Both names are 16 characters long, which leaves one closing blank in a 17-byte field. At
        // size 0x55 seven bytes are in range, so four blanks and "Six" are expected.
        PlayerStamp::stampWindowsBytes(bytes, "Sixteen-Char-Nam", "Sixteen-Char-Ven");
        ASSERT_EQ(bytes.getSize(), size);
        const std::string expected =
            std::string(4, ' ') + "Sixteen-Char-Nam" + " " + "Sixteen-Char-Ven" + " ";
        for (size_t i = 0; i < size; ++i)
        {
            if (i < 0x4E)
                EXPECT_EQ(bytes[i], before[i]) << i;
            else
                EXPECT_EQ(bytes[i], expected[i - 0x4E]) << i;
        }
    }
}

TEST(PlayerStamp, NamesAreCutOnACharacterBoundary)
{
    struct Case
    {
        const char* utf8;
        size_t limit;
        const char* expected;
    };
    const Case cases[] = {
        { "MySound", 16, "MySound" },
        { "A name far longer than sixteen", 16, "A name far longe" },
        // "é" takes two bytes; the 16th byte would be the first half of one.
        { "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "a\xc3\xa9", 16,
          "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "a" },
        // A four-byte character that would straddle the end is left out whole.
        { "abcdefghijklmn\xf0\x9f\x8e\xb9", 16, "abcdefghijklmn" },
        { "", 16, "" },
    };
    for (const auto& c : cases)
    {
        // The limit counts UTF-8 bytes, not characters: seven two-byte letters and an "a" make 15
        // bytes, and the next letter would need bytes 16 and 17, so the cut stays at 15.
        const auto cut = PlayerStamp::utf8CutTo(juce::String::fromUTF8(c.utf8), c.limit);
        EXPECT_EQ(cut.toString().toStdString(), std::string(c.expected));
        EXPECT_LE(cut.getSize(), c.limit);
    }
}

TEST(PlayerStamp, StampingAFileWritesItBackAndAnUnreadableOneFails)
{
    // createTempFile only picks an unused name, so the folder itself still has to be created.
    const auto folder = juce::File::createTempFile("stamp");
    ASSERT_TRUE(folder.createDirectory());
    const auto player = folder.getChildFile("Player.vst3");
    ASSERT_TRUE(player.replaceWithData(filledBytes(0x90).getData(), 0x90));

    EXPECT_TRUE(PlayerStamp::stampWindowsPlayer(player, "Drums", "Maker"));
    juce::MemoryBlock written;
    ASSERT_TRUE(player.loadFileAsData(written));
    EXPECT_EQ(written.getSize(), 0x90u);
    EXPECT_EQ(bytesAt(written, 0x52, 5), "Drums");
    EXPECT_EQ(bytesAt(written, 0x63, 5), "Maker");

    EXPECT_FALSE(PlayerStamp::stampWindowsPlayer(folder.getChildFile("missing.vst3"), "Drums", "Maker"));
    EXPECT_FALSE(folder.getChildFile("missing.vst3").exists());
    folder.deleteRecursively();
}
