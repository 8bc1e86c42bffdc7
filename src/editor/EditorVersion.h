#pragma once

// The engine's version number as shown in the About box (270 -> "2.70").
constexpr int kEngineVersion = 270;
