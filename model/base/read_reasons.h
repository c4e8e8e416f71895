// The reasons the model's stream readers give for a record they refuse:
// string-table texts (resources/strings.txt) that READ_ERROR::reason holds.
// A text with "%s" names the failing item by its number.
#pragma once
#include <cstdint>

// READ_CURSOR::Fail stores one of these values in READ_ERROR::reason, and since READ_ERROR::Set
// keeps only the first fault, the reason kept is the one that ended the read.
constexpr uint32_t kReasonMasterCount = 63241;
constexpr uint32_t kReasonRecordEnd = 63242;

constexpr uint32_t kReasonHintCount = 63243;
constexpr uint32_t kReasonHint = 63244;
constexpr uint32_t kReasonReplaceCount = 63245;
constexpr uint32_t kReasonReplaceEntry = 63246;
constexpr uint32_t kReasonLinkCount = 63247;
constexpr uint32_t kReasonLink = 63248;

constexpr uint32_t kReasonGuideCount = 63249;
constexpr uint32_t kReasonGuide = 63250;
constexpr uint32_t kReasonGuideName = 63251;
constexpr uint32_t kReasonGuideNameIndex = 63252;

constexpr uint32_t kReasonNote = 63253;

constexpr uint32_t kReasonAnchorCount = 63254;
constexpr uint32_t kReasonAnchor = 63255;
constexpr uint32_t kReasonCaretCount = 63256;
constexpr uint32_t kReasonCaret = 63257;
constexpr uint32_t kReasonAnchorPointCount = 63258;
constexpr uint32_t kReasonAnchorPoint = 63259;
constexpr uint32_t kReasonPositionCount = 63260;
constexpr uint32_t kReasonPositions = 63261;
constexpr uint32_t kReasonColourCount = 63262;
constexpr uint32_t kReasonColour = 63263;

constexpr uint32_t kReasonTTGroup = 63264;
constexpr uint32_t kReasonTTMetrics = 63265;
constexpr uint32_t kReasonTTContourCount = 63266;
constexpr uint32_t kReasonTTContourEnd = 63267;
constexpr uint32_t kReasonTTPointCount = 63268;
constexpr uint32_t kReasonTTPoint = 63269;
constexpr uint32_t kReasonTTInstructionCount = 63270;
constexpr uint32_t kReasonTTHdmxCount = 63271;

constexpr uint32_t kReasonBitmapCount = 63272;
constexpr uint32_t kReasonBitmap = 63273;
constexpr uint32_t kReasonBitmapImage = 63274;

constexpr uint32_t kReasonComponentCount = 63275;
constexpr uint32_t kReasonComponent = 63276;

constexpr uint32_t kReasonWeightCount = 63277;
constexpr uint32_t kReasonWeights = 63278;

constexpr uint32_t kReasonInstance = 63279;

constexpr uint32_t kReasonSignature = 63280;
constexpr uint32_t kReasonOutline = 63281;
constexpr uint32_t kReasonAdvances = 63282;
constexpr uint32_t kReasonSecondProgram = 63283;
constexpr uint32_t kReasonProgramLength = 63284;
constexpr uint32_t kReasonKerningCount = 63285;
constexpr uint32_t kReasonKerningPair = 63286;
constexpr uint32_t kReasonName = 63287;
constexpr uint32_t kReasonImage = 63288;
constexpr uint32_t kReasonInstanceCount = 63289;

// The outline stream (CONTOUR::Read) and the node bits after it.
constexpr uint32_t kReasonOutlineHeader = 63290;
constexpr uint32_t kReasonOutlineMasters = 63291;
constexpr uint32_t kReasonOutlineSize = 63292;
constexpr uint32_t kReasonOutlineNode = 63293;
constexpr uint32_t kReasonOutlineNodeKind = 63294;
constexpr uint32_t kReasonOutlineNodeSize = 63295;
constexpr uint32_t kReasonOutlineShort = 63296;
constexpr uint32_t kReasonNodeBits = 63297;

// The packed image form (ReadPackedImage).
constexpr uint32_t kReasonImageHeader = 63298;
constexpr uint32_t kReasonImageLength = 63299;
// The values jump here from 63299 to 63620. Each value is the number of a text in the string
// table, so the values need not run on from the ones before.
constexpr uint32_t kReasonImageSides = 63620;
constexpr uint32_t kReasonImagePackets = 63621;

// The stored hinting parameters (HINTING_PARAMS::Read).
constexpr uint32_t kReasonHintingParam = 63622;

// The memory forms: the undo snapshot and the glyph collection.
constexpr uint32_t kReasonUndoField = 63623;
constexpr uint32_t kReasonUndoContext = 63624;
constexpr uint32_t kReasonUnicodeCount = 63625;
constexpr uint32_t kReasonTextLength = 63626;
constexpr uint32_t kReasonClassCount = 63627;
constexpr uint32_t kReasonNoteCount = 63628;
constexpr uint32_t kReasonCollectionHeader = 63629;
constexpr uint32_t kReasonCollectionName = 63630;
constexpr uint32_t kReasonCollectionRecord = 63631;
constexpr uint32_t kReasonPresence = 63632;

// The native file's framing (files/native/vfb_reader.h).
constexpr uint32_t kReasonFirstRecord = 63633;
constexpr uint32_t kReasonFixedLength = 63634;
constexpr uint32_t kReasonOrphanPart = 63635;
constexpr uint32_t kReasonPartBeforeOwner = 63636;
constexpr uint32_t kReasonRecordTooLong = 63637;
constexpr uint32_t kReasonUnicodeRecord = 63638;
constexpr uint32_t kReasonItemRecord = 63639;
constexpr uint32_t kReasonOutlineOtherMasters = 63640;
constexpr uint32_t kReasonGroupStart = 63641;
constexpr uint32_t kReasonNameCount = 63642;
constexpr uint32_t kReasonCollectionReference = 63643;
constexpr uint32_t kReasonHeaderRecord = 63644;

// The glyph window's clipboard blocks (model/glyph/clipboard_blocks.h).
constexpr uint32_t kReasonSelectionTrailing = 64323;
// This group starts at 64323, apart from the others. These values, too, must stay distinct from
// every other reason, or two faults would show the same text.
constexpr uint32_t kReasonComponentBlockHeader = 64324;
constexpr uint32_t kReasonComponentBlockUnits = 64325;
constexpr uint32_t kReasonComponentBlockCount = 64326;
constexpr uint32_t kReasonComponentBlockName = 64327;
constexpr uint32_t kReasonComponentBlockScale = 64328;
constexpr uint32_t kReasonComponentBlockOutline = 64329;
