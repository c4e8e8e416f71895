// ACTION_BASE: one parameterised transformation of a glyph (shift, scale,
// remove overlap, bold ...), 41 kinds numbered 0..40. An action holds its
// parameters, writes them as a one-line text and reads them back, describes
// itself in one line, shows a parameter page in a host window and applies
// itself to one glyph for one master or all of them.
//
// Apply changes the glyph in place and never records undo, marks anything
// modified or tells a window about that glyph: the caller does. It answers
// 1 when it ran (also when nothing changed) and 0 when it refused.
//
// The page is a window of the pages part of this library (actions/pages);
// the actions reach it only through ACTION_PAGE, and make it through the
// page factory the application installs (SetActionPageFactory), so that
// the actions themselves need no window code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "actions/core/action_page.h"

#include "model/containers/exarray.h"

class CWnd;
class FONT;
class GLYPH;

// The type ids of the factory.
enum ACTION_TYPE : int32_t {
  kActionShift = 0,
  kActionMirror = 1,
  kActionScale = 2,
  kActionRotate = 3,
  kActionSlant = 4,
  kActionRemove = 5,
  kActionAutohint = 6,
  kActionTTAutohint = 7,
  kActionAutoreplace = 8,
  kActionToLinks = 9,
  kActionToHints = 10,
  kActionDecompose = 11,
  kActionConvert3 = 12,
  kActionConvert2 = 13,
  kActionReverseAll = 14,
  kActionAlignment = 15,
  kActionExtremes = 16,
  kActionOverlap = 17,
  kActionWidth = 18,
  kActionBearing = 19,
  kActionAlignWidth = 20,
  kActionAutospacing = 21,
  kActionBold = 22,
  kActionCollege = 23,
  kActionShadow = 24,
  kAction3D = 25,
  kAction3DRotate = 26,
  kActionGradient = 27,
  kActionRandom = 28,
  kActionEnvelope = 29,
  kActionMakeLayer = 30,
  kActionOptimize = 31,
  kActionDropTTH = 32,
  kActionAdjust = 33,
  kActionBlend = 34,
  kActionParallel = 35,
  kActionExpand = 36,
  kActionAddNodes = 37,
  kActionTTReassign = 38,
  kActionTTReassignZones = 39,
  kActionCleanup = 40,
};
inline constexpr int32_t kActionTypeCount = 41;

// Groups of the single-action dialog's tree.
inline constexpr int32_t kActionGroupContour = 0;
inline constexpr int32_t kActionGroupHints = 1;
inline constexpr int32_t kActionGroupMetrics = 2;
inline constexpr int32_t kActionGroupEffects = 3;

// The placeholder control of a host dialog that a page covers.
inline constexpr int32_t kActionPagePlaceholder = 1410;

class ACTION_BASE {
 public:
  int32_t type = -1;
  int32_t pageTemplate = -1;
  std::string description;
  std::string name;
  std::unique_ptr<ACTION_PAGE> page;
  CWnd* owner = nullptr;
  int32_t group = kActionGroupContour;

  explicit ACTION_BASE(CWnd* ownerWindow = nullptr) : owner(ownerWindow) {}
  ACTION_BASE(const ACTION_BASE&) = delete;
  ACTION_BASE& operator=(const ACTION_BASE&) = delete;
  virtual ~ACTION_BASE();

  // master >= 0: that master; negative: every master of the glyph (or the
  // first, for actions that work on one). The base changes nothing.
  virtual int32_t Apply(GLYPH* glyph, FONT* font, int32_t master);
  // The page of pageTemplate from the installed factory; null without one.
  virtual std::unique_ptr<ACTION_PAGE> CreatePage();
  // Makes, fills and shows the page over the owner's placeholder; nothing
  // when it exists, there is no page template or no owner window.
  virtual void ShowPage();
  // Reads the page's controls back into the parameters and destroys it.
  virtual void HidePage();
  virtual void Describe(std::string& out);
  virtual void PageToParams() {}
  virtual void ParamsToPage() {}
  // A text that matches none of the action's formats changes nothing.
  virtual void ParseParams(const char* text);
  virtual std::string FormatParams() const;

 protected:
  // Sets the fixed fields of a constructor: type, group, page and the two
  // texts from the string table.
  void Init(int32_t typeId, int32_t groupId, int32_t templateId, uint32_t nameId,
            uint32_t descriptionId);
  // While the page exists: its controls into its values, then into the
  // parameters, so that a description shows what the user typed.
  void ReadPageBack();
  // The page's values when the page is the one of V, else null.
  template <typename V>
  V* PageValues() const {
    auto* p = dynamic_cast<ACTION_PAGE_OF<V>*>(page.get());
    return p != nullptr ? &p->values : nullptr;
  }
};

// The masters an Apply runs over: the one asked for, or every master of the
// glyph for a negative index. False for a null glyph or a master the glyph
// does not have.
bool ActionMasterRange(const GLYPH* glyph, int32_t master, int32_t& first, int32_t& last);

// The operations an action with parameters overrides, declared in its
// class by this one line.
#define QV_ACTION_PARAMETER_OPERATIONS                                \
  int32_t Apply(GLYPH* glyph, FONT* font, int32_t master) override; \
  void Describe(std::string& out) override;                         \
  void PageToParams() override;                                     \
  void ParamsToPage() override;                                     \
  void ParseParams(const char* text) override;                      \
  std::string FormatParams() const override;

// Leaves mask editing for its lifetime: a glyph showing its mask in place
// of its outline is swapped back while an action measures or moves it,
// and left showing its mask again afterwards.
class LEAVE_MASK_EDITING {
 public:
  explicit LEAVE_MASK_EDITING(GLYPH* glyph);
  ~LEAVE_MASK_EDITING();
  LEAVE_MASK_EDITING(const LEAVE_MASK_EDITING&) = delete;
  LEAVE_MASK_EDITING& operator=(const LEAVE_MASK_EDITING&) = delete;

 private:
  GLYPH* glyph_;
  bool swapped_;
};

// The node offset index for the length of an operation, dropped again
// when it was built for it.
class NODE_INDEX_SCOPE {
 public:
  explicit NODE_INDEX_SCOPE(const GLYPH* glyph);
  ~NODE_INDEX_SCOPE();
  NODE_INDEX_SCOPE(const NODE_INDEX_SCOPE&) = delete;
  NODE_INDEX_SCOPE& operator=(const NODE_INDEX_SCOPE&) = delete;

 private:
  const GLYPH* glyph_;
  bool built_;
};

// Shifts of a glyph's masters that move back the composites of the font
// using it (unless the options hold 2): before the first such shift the
// composites are saved for undo (SaveCompensatedComposites), the ones
// moved on the last master are collected, and each is reported
// (SendGlyphUpdates) when the object goes. Options as GLYPH::ShiftAll's.
class COMPENSATED_SHIFT {
 public:
  COMPENSATED_SHIFT(GLYPH* glyph, FONT* font, int32_t options, int32_t last)
      : glyph_(glyph), font_(font), options_(options), last_(last) {}
  ~COMPENSATED_SHIFT();
  COMPENSATED_SHIFT(const COMPENSATED_SHIFT&) = delete;
  COMPENSATED_SHIFT& operator=(const COMPENSATED_SHIFT&) = delete;
  // Master m moved by (dx, dy), each held within 16 bits.
  void Shift(int32_t m, int64_t dx, int64_t dy);

 private:
  GLYPH* glyph_;
  FONT* font_;
  int32_t options_;
  int32_t last_;
  bool saved_ = false;
  EXARRAY<int32_t> changed_;
};

// The undo group of the run in progress (0: none). The runner of a batch
// sets it so that the composites an action moves back join its step.
int32_t& ActionUndoGroup();
// Whether the glyph's newest undo record belongs to the run in progress
// (saved once already in this run: a second save would split the step).
bool SavedForRunUndo(const FONT* font, int32_t glyphIndex);
// Before an action moves a glyph that composites use: each composite of
// the font that refers to the glyph is saved for undo through the main
// window (QVGLYPH_SAVEUNDO) and joins the run's group, so that undoing the
// step brings the composites back with the glyph; one saved already in the
// run is not saved again. Nothing without a font.
void SaveCompensatedComposites(const GLYPH* glyph, FONT* font);
// QVGLYPH_UPDATE to the main window for each collected glyph index.
void SendGlyphUpdates(const EXARRAY<int32_t>& changed, FONT* font);

// A new action of the type id with its default parameters, or null for an
// id outside 0..40. The caller owns it.
std::unique_ptr<ACTION_BASE> CreateAction(int32_t typeId, CWnd* owner);

// The prototypes, one per type id in id order, for the single-action
// dialog and "Repeat Action"; they keep the last parameters used.
ACTION_BASE* ActionPrototype(int32_t typeId);
int32_t ActionPrototypeCount();
void CreateActionPrototypes();
void DestroyActionPrototypes();
// The index of the current prototype; -1 until an action is chosen.
int32_t& CurrentActionIndex();
// The current prototype's name, or empty while none is chosen.
std::string GetCurrentActionName();
