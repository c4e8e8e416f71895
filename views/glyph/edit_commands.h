// The glyph window's editing commands on the shown glyph: the outline
// clipboard (clipboard_commands.cpp), the selection and whole-outline
// commands and the outline, master and mask commands of the frame
// (outline_commands.cpp), the hint, guide, link, tool and glyph item
// commands (hint_tool_commands.cpp). Each change is one undo step: the command checks
// all it needs first, then sends QVGLYPH_SAVEUNDO, then changes the glyph
// and sends QVGLYPH_CHANGED. Their enable rules are the table of
// docs/architecture.md (views/glyph/, the editing commands), which the
// tests read.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/window.h"

class CONTOUR;

class CCompleteEditFrame;
class CCmdUI;
class CWnd;
class FONT;
struct CHANGE_WEIGHT_SETTINGS;

// Asks for the Change Weight settings over the parent, previewing them on
// the font's glyph; false when cancelled. Installed by the application (the
// dialog lives above the glyph window); without one the command does nothing.
using CHANGE_WEIGHT_PROMPT = bool (*)(CWnd* parent, FONT* font, int32_t glyphIndex,
                                      CHANGE_WEIGHT_SETTINGS& settings);
void SetChangeWeightPrompt(CHANGE_WEIGHT_PROMPT prompt);
// The prompt installed, or null (the font window's batch asks it too).
CHANGE_WEIGHT_PROMPT GetChangeWeightPrompt();
// Runs the Find Outline dialog over the parent for the font, installed by
// the application as the prompt above.
using FIND_OUTLINE_PROMPT = void (*)(CWnd* parent, FONT* font);
void SetFindOutlinePrompt(FIND_OUTLINE_PROMPT prompt);

// The clipboard commands.
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_ACTION_COPY = 32836;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_ACTION_CUT = 32835;
inline constexpr UINT ID_COPY_GLYPH = 32839;
inline constexpr UINT ID_COPY_GLYPH_BAR = 32876;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_ACTION_PASTE = 32837;
inline constexpr UINT ID_PASTE_GLYPH = 32840;
inline constexpr UINT ID_EDIT_INSERT = 33183;
inline constexpr UINT ID_EDIT_PASTE_SPECIAL = 57639;

// The clipboard formats the glyph window writes or reads (registered by
// name: the same number for the whole run).
UINT GlyphSelectionFormat();   // "QV Glyph Selection"
UINT GlyphFormat();            // "QV Glyph"
UINT GlyphCollectionFormat();  // "QV4 Glyph Collection"
UINT ComponentFormat();        // "QV Component"
UINT ComponentsFormat();       // "QV Components"
// The outline of the "QV Glyph Selection" block on the clipboard; null when
// there is none or it cannot be read.
std::unique_ptr<CONTOUR> ClipboardSelectionOutline(HWND owner);
// The font's master count (1 without a design space).
int32_t FontMasters(const FONT* font);

// Runs the command; false when it is none of these.
bool DoEditCommand(CCompleteEditFrame& frame, UINT id);
// Sets the command's state; false when it is none of these.
bool UpdateEditCommand(CCompleteEditFrame& frame, UINT id, CCmdUI* ui);
bool IsEditCommand(UINT id);

// The clipboard half (clipboard_commands.cpp), the same contract.
bool DoClipboardCommand(CCompleteEditFrame& frame, UINT id);
bool UpdateClipboardCommand(CCompleteEditFrame& frame, UINT id, CCmdUI* ui);
bool IsClipboardCommand(UINT id);

// The hint, guide, link, tool-toggle and glyph item commands
// (hint_tool_commands.cpp), the same contract.
bool DoHintToolCommand(CCompleteEditFrame& frame, UINT id);
bool UpdateHintToolCommand(CCompleteEditFrame& frame, UINT id, CCmdUI* ui);
bool IsHintToolCommand(UINT id);
