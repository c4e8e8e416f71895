// The reasons the Type 1 reader gives for a font program it refuses:
// string-table texts (resources/strings.txt) that READ_ERROR::reason holds.
#pragma once
#include <cstdint>

// Each value is a string-table text id that READ_ERROR::reason holds. The reader's own reasons
// form one unbroken run from 63950 to 63968, and several of them share a theme with a reader error
// code, such as kT1ReasonHexByte with kT1HexByte.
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

// The autohinting helper's records and hinted outlines (t1_autohint.h).
constexpr uint32_t kT1ReasonBridgeLength = 64250;
constexpr uint32_t kT1ReasonBridgeCut = 64251;
constexpr uint32_t kT1ReasonBridgeFields = 64252;
constexpr uint32_t kT1ReasonBridgeTrailing = 64253;
constexpr uint32_t kT1ReasonBridgeKind = 64254;
// The Bez reasons, 64255 to 64260, come straight after the Bridge ones in the same block. The
// whole block stays clear of the reader's run above.
constexpr uint32_t kT1ReasonBezWord = 64255;
constexpr uint32_t kT1ReasonBezRange = 64256;
constexpr uint32_t kT1ReasonBezStack = 64257;
constexpr uint32_t kT1ReasonBezOperands = 64258;
constexpr uint32_t kT1ReasonBezPath = 64259;
constexpr uint32_t kT1ReasonBezMasters = 64260;
// The output panel's texts of the autohinting bridge.
constexpr uint32_t kT1TextBridgeFallback = 64270;
// The panel texts start at 64270, ten above the last autohinting reason. The output texts and the
// refusal reasons shown here therefore never share an id.
constexpr uint32_t kT1TextBridgeNoScript = 64271;
constexpr uint32_t kT1TextBridgeNotStarted = 64272;
constexpr uint32_t kT1TextBridgeNoLibrary = 64273;
constexpr uint32_t kT1TextBridgeTimedOut = 64274;
constexpr uint32_t kT1TextBridgeEnded = 64275;
constexpr uint32_t kT1TextBridgeRefusedReply = 64276;
constexpr uint32_t kT1TextBridgeGlyphRefused = 64277;
constexpr uint32_t kT1TextBridgeFailed = 64278;
