#include "model/PlayerLv2Turtle.h"

#include "model/MInstrument.h"
#include "model/PlayerLv2Ports.h"
#include "model/SafeFileWriter.h"

#include <algorithm>
#include <cstdio>

namespace
{
const char* const prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                             "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string uriRef(const PlayerIdentity& identity)
{
    std::string reference(1, '<');
    reference += identity.lv2Uri().toStdString();
    return reference + ">";
}

// The port's starting value: the instrument's, held to what the port offers.
double startValue(const ParameterField& field, const MInstrument* instrument)
{
    double value = field.defaultValue;
    if (instrument != nullptr && field.block == ParameterBlock::instrument)
        value = readParameter(&instrument->params, field);
    else if (instrument != nullptr && !instrument->groups.empty())
        value = readParameter(&instrument->groups.front()->params, field);
    if (!PlayerLv2Ports::acceptsControlValue(field, static_cast<float>(value)))
        value = PlayerLv2Ports::controlMinimum(field);
    return std::clamp(value, PlayerLv2Ports::controlMinimum(field), PlayerLv2Ports::controlMaximum(field));
}

std::string controlPort(const ParameterField& field, uint32_t index, const MInstrument* instrument)
{
    using namespace PlayerLv2Ports;
    std::string text = "    [\n        a lv2:InputPort, lv2:ControlPort ;\n";
    text += "        lv2:index " + std::to_string(index) + " ;\n";
    text += "        lv2:symbol " + PlayerLv2Turtle::stringLiteral(controlSymbol(field)) + " ;\n";
    text += "        lv2:name " + PlayerLv2Turtle::stringLiteral(controlName(field)) + " ;\n";
    text += "        lv2:default " + parameterNumberText(startValue(field, instrument)) + " ;\n";
    text += "        lv2:minimum " + parameterNumberText(controlMinimum(field)) + " ;\n";
    text += "        lv2:maximum " + parameterNumberText(controlMaximum(field));
    if (field.player.kind == PlayerControl::Kind::combo)
    {
        text += " ;\n        lv2:portProperty lv2:integer, lv2:enumeration";
        for (const auto& choice : field.player.choices)
            text += " ;\n        lv2:scalePoint [ rdfs:label " + PlayerLv2Turtle::stringLiteral(choice.label) +
                    " ; rdf:value " + std::to_string(choice.value) + " ]";
    }
    else if (field.isInteger())
        text += " ;\n        lv2:portProperty lv2:integer";
    return text + "\n    ]";
}
} // namespace

namespace PlayerLv2Turtle
{
std::string stringLiteral(std::string_view utf8)
{
    std::string text = "\"";
    for (const char c : utf8)
    {
        switch (c)
        {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
                text += escape;
            }
            else
                text += c;
        }
    }
    return text + "\"";
}

std::string manifestText(const PlayerIdentity& identity)
{
    return std::string(prefixes) + uriRef(identity) + "\n    a lv2:Plugin ;\n    lv2:binary <" +
           PlayerBundle::lv2BinaryName + "> ;\n    rdfs:seeAlso <" + pluginFile + "> .\n";
}

std::string pluginText(const PlayerIdentity& identity, const MInstrument* instrument)
{
    std::string text = std::string(prefixes) + uriRef(identity) + "\n    a lv2:Plugin, lv2:InstrumentPlugin ;\n";
    text += "    doap:name " + stringLiteral(identity.name.toStdString()) + " ;\n";
    text += "    doap:maintainer [ foaf:name " + stringLiteral(identity.vendor.toStdString()) + " ] ;\n";
    text += "    lv2:requiredFeature urid:map ;\n"
            "    lv2:optionalFeature lv2:hardRTCapable ;\n"
            "    lv2:extensionData state:interface ;\n"
            "    lv2:port [\n"
            "        a lv2:InputPort, atom:AtomPort ;\n"
            "        atom:bufferType atom:Sequence ;\n"
            "        atom:supports midi:MidiEvent ;\n"
            "        lv2:designation lv2:control ;\n";
    text += "        lv2:index " + std::to_string(PlayerLv2Ports::midiIn) + " ;\n";
    text += "        lv2:symbol \"midi_in\" ;\n        lv2:name \"MIDI In\"\n    ] , [\n"
            "        a lv2:OutputPort, lv2:AudioPort ;\n";
    text += "        lv2:index " + std::to_string(PlayerLv2Ports::leftOut) + " ;\n";
    text += "        lv2:symbol \"out_left\" ;\n        lv2:name \"Left\"\n    ] , [\n"
            "        a lv2:OutputPort, lv2:AudioPort ;\n";
    text += "        lv2:index " + std::to_string(PlayerLv2Ports::rightOut) + " ;\n";
    text += "        lv2:symbol \"out_right\" ;\n        lv2:name \"Right\"\n    ] , [\n"
            "        a lv2:InputPort, lv2:ControlPort ;\n";
    text += "        lv2:index " + std::to_string(PlayerLv2Ports::freeWheeling) + " ;\n";
    text += "        lv2:symbol \"free_wheeling\" ;\n        lv2:name \"Free-wheeling\" ;\n"
            "        lv2:designation lv2:freeWheeling ;\n"
            "        lv2:portProperty lv2:toggled ;\n"
            "        lv2:default 0 ;\n        lv2:minimum 0 ;\n        lv2:maximum 1\n    ]";
    uint32_t index = PlayerLv2Ports::firstControl;
    for (const auto* field : PlayerLv2Ports::controlFields())
        text += " ,\n" + controlPort(*field, index++, instrument);
    return text + " .\n";
}

bool writeFiles(const juce::File& bundle, const PlayerIdentity& identity, const MInstrument* instrument,
                std::string* reason)
{
    const auto write = [&](const char* name, const std::string& text)
    {
        return writeFileSafely(bundle.getChildFile(name).getFullPathName().toStdString(), text.data(), text.size(),
                               reason);
    };
    return write(manifestFile, manifestText(identity)) && write(pluginFile, pluginText(identity, instrument));
}
} // namespace PlayerLv2Turtle
