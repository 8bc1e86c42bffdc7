#include "model/MInstrument.h"
#include "model/PlayerIdentity.h"
#include "model/PlayerLv2Ports.h"
#include "model/PlayerLv2Turtle.h"

#include <gtest/gtest.h>

#include <set>

// The text that names an exported LV2 player to hosts: string literals that
// stay literals whatever the names hold, URIs that follow the names, and one
// control port per field a player control drives, starting at the
// instrument's values.

TEST(PlayerLv2Turtle, StringLiteralsEscapeWhatWouldEndOrBreakThem)
{
    struct Case
    {
        std::string text;
        std::string literal;
    };
    const Case cases[] = {
        { "Marimba", "\"Marimba\"" },
        { "Say \"hi\"", "\"Say \\\"hi\\\"\"" },
        { "back\\slash", "\"back\\\\slash\"" },
        { "two\nlines\r", "\"two\\nlines\\r\"" },
        { "tab\there", "\"tab\\there\"" },
        { std::string("bell\x07") + "\x7f", "\"bell\\u0007\\u007F\"" },
        { "Glöckchen ♪", "\"Glöckchen ♪\"" },
        { "", "\"\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerLv2Turtle::stringLiteral(c.text), c.literal) << c.text;
}

TEST(PlayerLv2Turtle, TheUriFollowsNameAndVendorAndHoldsOnlySafeCharacters)
{
    const PlayerIdentity identities[] = {
        { "Marimba", "Tessaly" },       { "Marimba ", "Tessaly" },  { "marimba", "Tessaly" },
        { "Marimba", "Other Maker" },   { "Glass \"Harp\"\n<x>", "Tessaly" },
        { "Ünïcödé", "\\ vendor {}" }, { "", "" },
    };
    std::set<std::string> uris;
    for (const auto& identity : identities)
    {
        const auto uri = identity.lv2Uri().toStdString();
        EXPECT_EQ(uri.rfind("urn:vorla:player:", 0), 0u) << uri;
        EXPECT_EQ(uri.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789:-"), std::string::npos) << uri;
        uris.insert(uri);
        // The same names give the same plug-in.
        EXPECT_EQ(PlayerIdentity(identity).lv2Uri(), (PlayerIdentity { identity.name, identity.vendor }).lv2Uri());
    }
    EXPECT_EQ(uris.size(), std::size(identities)); // other names, another plug-in
}

TEST(PlayerLv2Turtle, EveryPlayerControlIsAPortWithAUniqueSymbol)
{
    const auto& fields = PlayerLv2Ports::controlFields();
    EXPECT_EQ(fields.size(), playerKnobFields().size() + playerComboFields().size());
    std::set<std::string> symbols { "midi_in", "out_left", "out_right", "free_wheeling" };
    for (const auto* field : fields)
    {
        const auto symbol = PlayerLv2Ports::controlSymbol(*field);
        EXPECT_TRUE(symbols.insert(symbol).second) << symbol;
        EXPECT_EQ(symbol.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"),
                  std::string::npos);
        EXPECT_LT(PlayerLv2Ports::controlMinimum(*field), PlayerLv2Ports::controlMaximum(*field)) << symbol;
    }

    const auto text = PlayerLv2Turtle::pluginText({ "Marimba", "Tessaly" }, nullptr);
    for (const auto& symbol : symbols)
        EXPECT_NE(text.find("lv2:symbol \"" + symbol + "\""), std::string::npos) << symbol;
    const auto lastIndex = PlayerLv2Ports::firstControl + fields.size() - 1;
    EXPECT_NE(text.find("lv2:index " + std::to_string(lastIndex) + " ;"), std::string::npos);
}

TEST(PlayerLv2Turtle, PortsStartAtTheInstrumentsValues)
{
    MInstrument instrument;
    instrument.params.volume = -7.5f;
    instrument.params.filterType = 2;
    instrument.groups.front()->params.attackFactor = 1.25f;
    const auto defaultOf = [](const std::string& text, const std::string& symbol)
    {
        const auto port = text.find("lv2:symbol \"" + symbol + "\"");
        const auto start = text.find("lv2:default ", port) + std::string("lv2:default ").size();
        return text.substr(start, text.find(' ', start) - start);
    };
    const auto text = PlayerLv2Turtle::pluginText({ "Marimba", "Tessaly" }, &instrument);
    EXPECT_EQ(defaultOf(text, "volume"), "-7.5");
    EXPECT_EQ(defaultOf(text, "filterType"), "2");
    EXPECT_EQ(defaultOf(text, "group_attackFactor"), "1.25");

    // Without an instrument, the described defaults.
    const auto described = PlayerLv2Turtle::pluginText({ "Marimba", "Tessaly" }, nullptr);
    for (const auto* field : { &parameterField(&InstrumentParams::volume), &parameterField(&GroupParams::attackFactor) })
        EXPECT_EQ(defaultOf(described, PlayerLv2Ports::controlSymbol(*field)), parameterNumberText(field->defaultValue));
}
