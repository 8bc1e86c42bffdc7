#pragma once

// The export's entries in the application's settings file.
namespace ExportSettings
{
inline constexpr const char* exportFolder = "export folder";   // text: folder of the last export
inline constexpr const char* playerType = "player type";       // int: the type box id
inline constexpr const char* includePlayer = "include player"; // bool: the player toggle
} // namespace ExportSettings
