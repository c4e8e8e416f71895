// The action base, the factory and the prototype list.
#include "actions/core/action_base.h"

#include <algorithm>
#include <vector>

#include "actions/core/action_info.h"
#include "actions/effects/effect_actions.h"
#include "actions/geometric/geometric_actions.h"
#include "actions/metrics/metrics_actions.h"
#include "actions/outline/outline_actions.h"
#include "actions/stroke/stroke_actions.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"

namespace {

// Function-local statics, so the factory and the list exist on first use whatever the order of
// static initialisation; the factory stays null until SetActionPageFactory is called.
ACTION_PAGE_FACTORY& PageFactory() {
  static ACTION_PAGE_FACTORY factory = nullptr;
  return factory;
}

std::vector<std::unique_ptr<ACTION_BASE>>& Prototypes() {
  static std::vector<std::unique_ptr<ACTION_BASE>> list;
  return list;
}

}  // namespace

void SetActionPageFactory(ACTION_PAGE_FACTORY factory) { PageFactory() = factory; }
ACTION_PAGE_FACTORY GetActionPageFactory() { return PageFactory(); }

ACTION_BASE::~ACTION_BASE() = default;

// The base does nothing yet answers 1, meaning it ran, so an action without a transformation of
// its own is never counted as refused.
int32_t ACTION_BASE::Apply(GLYPH*, FONT*, int32_t) { return 1; }

std::unique_ptr<ACTION_PAGE> ACTION_BASE::CreatePage() {
  // A negative template (an id with no page) or no installed factory gives null; otherwise the
  // factory decides, and it may also answer null.
  if (pageTemplate < 0 || PageFactory() == nullptr) return nullptr;
  return PageFactory()(pageTemplate, owner);
}

void ACTION_BASE::ShowPage() {
  // A prototype made with no owner never shows a page, and a second call while a page exists
  // changes nothing.
  if (page != nullptr || pageTemplate < 0 || owner == nullptr) return;
  std::unique_ptr<ACTION_PAGE> made = CreatePage();
  if (made == nullptr) return;
  page = std::move(made);
  // The page is stored before ParamsToPage so the override reaches its values through PageValues,
  // and filled before Open so the controls show the current parameters.
  ParamsToPage();
  // A page whose window cannot be made is not kept: the action goes on
  // with its parameters.
  if (!page->Open(owner)) page.reset();
}

void ACTION_BASE::HidePage() {
  if (page == nullptr) return;
  // Controls are read into the parameters before reset; after it the typed values would be lost.
  page->ReadControls();
  PageToParams();
  page.reset();
}

void ACTION_BASE::ReadPageBack() {
  if (page == nullptr) return;
  page->ReadControls();
  PageToParams();
}

bool ActionMasterRange(const GLYPH* glyph, int32_t master, int32_t& first, int32_t& last) {
  // With 3 masters, master -1 gives 0..2 and master 1 gives 1..1; master 3 answers false and
  // leaves first and last untouched. No masters and a negative index give the empty range 0..-1.
  if (glyph == nullptr || master >= glyph->masterCount) return false;
  first = master < 0 ? 0 : master;
  last = master < 0 ? glyph->masterCount - 1 : master;
  return true;
}

LEAVE_MASK_EDITING::LEAVE_MASK_EDITING(GLYPH* glyph)
    : glyph_(glyph), swapped_(glyph != nullptr && glyph->maskEditing != 0) {
  if (swapped_) glyph_->SwapWithMask(0);
}

LEAVE_MASK_EDITING::~LEAVE_MASK_EDITING() {
  if (swapped_) glyph_->SwapWithMask(0);
}

// Built only when not valid and dropped only when built here, so a scope inside one that already
// holds the index leaves it in place.
NODE_INDEX_SCOPE::NODE_INDEX_SCOPE(const GLYPH* glyph) : glyph_(glyph), built_(!glyph->indexValid) {
  if (built_) glyph_->BuildIndex();
}

NODE_INDEX_SCOPE::~NODE_INDEX_SCOPE() {
  if (built_) glyph_->DropIndex();
}

COMPENSATED_SHIFT::~COMPENSATED_SHIFT() { SendGlyphUpdates(changed_, font_); }

void COMPENSATED_SHIFT::Shift(int32_t m, int64_t dx, int64_t dy) {
  // The composites are saved for undo once, before the first compensated shift, so the saved state
  // is the one from before any master moved.
  const bool compensate = font_ != nullptr && (options_ & 2) == 0;
  if (compensate && !saved_) {
    SaveCompensatedComposites(glyph_, font_);
    saved_ = true;
  }
  // Each offset saturates to 16 bits: dx 40000 becomes 32767 and dy -70000 becomes -32768.
  const auto held = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
  // Only the shift of master last_ passes the list, so the reported indices come from that master
  // alone.
  glyph_->ShiftAll(m, SHORTPOINT(held(dx), held(dy)), options_, font_ != nullptr ? font_->glyphs : nullptr,
                   compensate && m == last_ ? &changed_ : nullptr);
}

int32_t& ActionUndoGroup() {
  // 0 means no run; then SavedForRunUndo answers false, and composites are saved each time without
  // joining a group.
  static int32_t group = 0;
  return group;
}

bool SavedForRunUndo(const FONT* font, int32_t glyphIndex) {
  if (font == nullptr || font->undo == nullptr || ActionUndoGroup() == 0) return false;
  const UNDO_BUFFER& undo = *font->undo;
  // Scans from the highest filled slot down, never past kCapacity; the first record for the glyph
  // decides, so an earlier record of this group counts for nothing once a record of another group
  // for that glyph lies above it.
  for (int32_t k = std::min(undo.count, UNDO_BUFFER::kCapacity) - 1; k >= 0; --k)
    if (undo.records[k].glyph == glyphIndex) return undo.records[k].group == ActionUndoGroup();
  return false;
}

void SaveCompensatedComposites(const GLYPH* glyph, FONT* font) {
  if (glyph == nullptr || font == nullptr) return;
  int32_t index = -1;
  // The index is found by pointer identity; a glyph not in the font leads to no saves.
  for (int32_t i = 0; i < font->GlyphCount() && index < 0; ++i)
    if (font->GetGlyph(i) == glyph) index = i;
  if (index < 0) return;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    // Skipped: the glyph itself, empty slots, glyphs without a component of it, and glyphs already
    // saved while a run's group is set.
    if (i == index || g == nullptr || !g->HasComponentOf(index) || SavedForRunUndo(font, i)) continue;
    SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(i), 0);
    if (font->undo != nullptr && ActionUndoGroup() != 0) font->undo->JoinGroup(i, ActionUndoGroup());
  }
}

void SendGlyphUpdates(const EXARRAY<int32_t>& changed, FONT* font) {
  for (int32_t i = 0; i < changed.count; ++i)
    SendMessage(GetMainWindow(), QVGLYPH_UPDATE, WPARAM(changed.data[i]), LPARAM(font));
}

void ACTION_BASE::Describe(std::string& out) { out = name; }

void ACTION_BASE::ParseParams(const char*) {}

std::string ACTION_BASE::FormatParams() const { return std::string(); }

void ACTION_BASE::Init(int32_t typeId, int32_t groupId, int32_t templateId, uint32_t nameId,
                       uint32_t descriptionId) {
  type = typeId;
  group = groupId;
  pageTemplate = templateId;
  name = std::string(GetStringText(nameId));
  description = std::string(GetStringText(descriptionId));
}

std::unique_ptr<ACTION_BASE> CreateAction(int32_t typeId, CWnd* owner) {
  // Every id 0..40 has a case; the ids without parameters share ACTION_SIMPLE, which keeps the id,
  // and 3D reuses the shadow class with its own id.
  switch (typeId) {
    case kActionShift: return std::make_unique<ACTION_SHIFT>(owner);
    case kActionMirror: return std::make_unique<ACTION_MIRROR>(owner);
    case kActionScale: return std::make_unique<ACTION_SCALE>(owner);
    case kActionRotate: return std::make_unique<ACTION_ROTATE>(owner);
    case kActionSlant: return std::make_unique<ACTION_SLANT>(owner);
    case kActionWidth: return std::make_unique<ACTION_WIDTH>(owner);
    case kActionBearing: return std::make_unique<ACTION_BEARING>(owner);
    case kActionAlignWidth: return std::make_unique<ACTION_ALIGNWIDTH>(owner);
    case kActionAutospacing: return std::make_unique<ACTION_AUTOSPACING>(owner);
    case kActionAdjust: return std::make_unique<ACTION_ADJUST>(owner);
    case kActionCollege: return std::make_unique<ACTION_COLLEGE>(owner);
    case kActionShadow: return std::make_unique<ACTION_SHADOW>(owner);
    case kAction3D: return std::make_unique<ACTION_SHADOW>(owner, kAction3D);
    case kAction3DRotate: return std::make_unique<ACTION_3DROTATE>(owner);
    case kActionGradient: return std::make_unique<ACTION_GRADIENT>(owner);
    case kActionRandom: return std::make_unique<ACTION_RANDOM>(owner);
    case kActionAddNodes: return std::make_unique<ACTION_ADDNODES>(owner);
    case kActionEnvelope: return std::make_unique<ACTION_ENVELOPE>(owner);
    case kActionBold: return std::make_unique<ACTION_BOLD>(owner);
    case kActionParallel: return std::make_unique<ACTION_PARALLEL>(owner);
    case kActionExpand: return std::make_unique<ACTION_EXPAND>(owner);
    case kActionBlend: return std::make_unique<ACTION_BLEND>(owner);
    case kActionRemove: return std::make_unique<ACTION_REMOVE>(owner);
    case kActionReverseAll: return std::make_unique<ACTION_REVERSE_ALL>(owner);
    case kActionOptimize: return std::make_unique<ACTION_OPTIMIZE>(owner);
    case kActionCleanup: return std::make_unique<ACTION_CLEANUP>(owner);
    case kActionAutohint:
    case kActionTTAutohint:
    case kActionAutoreplace:
    case kActionToLinks:
    case kActionToHints:
    case kActionDecompose:
    case kActionConvert3:
    case kActionConvert2:
    case kActionAlignment:
    case kActionExtremes:
    case kActionOverlap:
    case kActionMakeLayer:
    case kActionDropTTH:
    case kActionTTReassign:
    case kActionTTReassignZones:
      return std::make_unique<ACTION_SIMPLE>(typeId, owner);
    default:
      return nullptr;  // an id outside 0..40
  }
}

ACTION_BASE* ActionPrototype(int32_t typeId) {
  auto& list = Prototypes();
  // Before CreateActionPrototypes, or after DestroyActionPrototypes, the list is empty and every
  // id gives null.
  if (typeId < 0 || typeId >= int32_t(list.size())) return nullptr;
  return list[size_t(typeId)].get();
}

int32_t ActionPrototypeCount() { return int32_t(Prototypes().size()); }

void CreateActionPrototypes() {
  auto& list = Prototypes();
  // Clearing first makes a repeated call rebuild the list rather than append to it, keeping index
  // equal to type id.
  list.clear();
  for (int32_t i = 0; i < kActionTypeCount; ++i) list.push_back(CreateAction(i, nullptr));
}

void DestroyActionPrototypes() { Prototypes().clear(); }

int32_t& CurrentActionIndex() {
  static int32_t index = -1;
  return index;
}

std::string GetCurrentActionName() {
  // An index of -1 falls outside the list and so gives an empty name.
  const ACTION_BASE* action = ActionPrototype(CurrentActionIndex());
  return action != nullptr ? action->name : std::string();
}
