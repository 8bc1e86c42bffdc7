// XML and small files read beside the data (settings, a player bundle's
// identity): hostile files are refused without hanging or crashing.
#include "files/RegularFileRead.h"
#include "model/PlayerIdentity.h"
#include "model/XmlFileRead.h"
#include "support/HostileReads.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
class HostileXmlRead : public ::testing::TestWithParam<HostileRead>
{
protected:
    TempFolder temp;
};
} // namespace

TEST_P(HostileXmlRead, SettingsXmlIsRefused)
{
    // The limit of 1 << 20 bytes is 1048576. The lambda answers true only for a null result, so a
    // file that parses fails the test as well.
    const auto path = temp.native("audiosettings.xml");
    GetParam().make(path);
    EXPECT_TRUE(answersInChild(10, [&] { return readXmlFile(juce::File(path), 1 << 20) == nullptr; }));
}

TEST_P(HostileXmlRead, PlayerIdentityIsRefused)
{
    const juce::File bundle(temp.native("Strings.vst3"));
    // A good identity is written first and then deleted, which leaves its path free for the
    // hostile file made in its place.
    ASSERT_TRUE(PlayerBundle::writeIdentity(bundle, { "Strings", "Tessaly" }));
    const auto identity = PlayerBundle::identityFile(bundle);
    identity.deleteFile();
    GetParam().make(identity.getFullPathName().toStdString());
    // Reading must give nothing, while identityOf must still name the bundle "Strings", the name
    // of its file without the extension.
    EXPECT_TRUE(answersInChild(10, [&] {
        return !PlayerBundle::readIdentity(bundle) && PlayerBundle::identityOf(bundle).name == "Strings";
    }));
}

// The name becomes part of the test's name, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(XmlFileRead, HostileXmlRead, ::testing::ValuesIn(hostileReads()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XmlFileRead, WellFormedFilesReadAsJuceDoes)
{
    TempFolder temp;
    const juce::File file(temp.native("audiosettings.xml"));
    juce::XmlElement state("DEVICESETUP");
    state.setAttribute("deviceType", "ALSA");
    state.createNewChildElement("MIDIINPUT")->setAttribute("name", "Keys");
    ASSERT_TRUE(state.writeTo(file));
    const auto read = readXmlFile(file, 1 << 20);
    ASSERT_NE(read, nullptr);
    // With false, the order of the attributes counts too.
    EXPECT_TRUE(read->isEquivalentTo(&state, false));
    // One byte less than the file's own size is enough to be refused.
    EXPECT_EQ(readXmlFile(file, size_t(file.getSize()) - 1), nullptr) << "beyond the size limit";

    const juce::File bundle(temp.native("Harp.vst3"));
    ASSERT_TRUE(PlayerBundle::writeIdentity(bundle, { "Harp", "Tessaly" }));
    ASSERT_TRUE(PlayerBundle::readIdentity(bundle));
    EXPECT_EQ(PlayerBundle::readIdentity(bundle)->vendor, "Tessaly");
}

TEST(RegularFileRead, ReadsWholeSmallFilesAndRefusesLargerOnes)
{
    TempFolder temp;
    const auto path = temp.native("note.txt");
    // The temporary stream closes at the end of this statement, so all 12 bytes are in the file
    // before it is read.
    std::ofstream(path) << "twelve bytes";
    std::string contents, reason;
    EXPECT_TRUE(readRegularFile(path, 12, contents, &reason)) << reason;
    EXPECT_EQ(contents, "twelve bytes");
    // The string still holds the text of the read above; a refusal must empty it, so that no
    // caller takes old contents for new.
    EXPECT_FALSE(readRegularFile(path, 11, contents, &reason));
    EXPECT_TRUE(contents.empty());
    EXPECT_NE(reason.find("larger than 11 bytes"), std::string::npos) << reason;
    EXPECT_FALSE(readRegularFile(temp.native("missing"), 100, contents, &reason));
}
