// The reasons the Type 1 reader gives for a font program it refuses:
// string-table texts (resources/strings.txt) that READ_ERROR::reason holds.
#pragma once
#include <cstdint>

constexpr uint32_t kT1ReasonTooLarge = 63950;
constexpr uint32_t kT1ReasonHexByte = 63951;
constexpr uint32_t kT1ReasonBoolean = 63952;
constexpr uint32_t kT1ReasonEncodingCode = 63953;
constexpr uint32_t kT1ReasonMapPair = 63954;
constexpr uint32_t kT1ReasonMapNoAxis = 63955;
constexpr uint32_t kT1ReasonMasterArray = 63956;
constexpr uint32_t kT1ReasonNoBracket = 63957;
constexpr uint32_t kT1ReasonMasterPosition = 63958;
constexpr uint32_t kT1ReasonMasters = 63959;
constexpr uint32_t kT1ReasonAxes = 63960;
constexpr uint32_t kT1ReasonMapPoints = 63961;
constexpr uint32_t kT1ReasonSubrCount = 63962;
constexpr uint32_t kT1ReasonSubrLength = 63963;
constexpr uint32_t kT1ReasonSubrs = 63964;
constexpr uint32_t kT1ReasonGlyphCount = 63965;
constexpr uint32_t kT1ReasonGlyphLength = 63966;
constexpr uint32_t kT1ReasonNoGlyphs = 63967;
constexpr uint32_t kT1ReasonToken = 63968;
