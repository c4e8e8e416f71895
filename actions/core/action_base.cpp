// The action base, the factory and the prototype list.
#include "actions/core/action_base.h"

#include <vector>

#include "actions/core/pending_action.h"
#include "actions/geometric/geometric_actions.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"

namespace {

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

int32_t ACTION_BASE::Apply(GLYPH*, FONT*, int32_t) { return 1; }

std::unique_ptr<ACTION_PAGE> ACTION_BASE::CreatePage() {
  if (pageTemplate < 0 || PageFactory() == nullptr) return nullptr;
  return PageFactory()(pageTemplate, owner);
}

void ACTION_BASE::ShowPage() {
  if (page != nullptr || pageTemplate < 0 || owner == nullptr) return;
  std::unique_ptr<ACTION_PAGE> made = CreatePage();
  if (made == nullptr) return;
  page = std::move(made);
  ParamsToPage();
  // A page whose window cannot be made is not kept: the action goes on
  // with its parameters.
  if (!page->Open(owner)) page.reset();
}

void ACTION_BASE::HidePage() {
  if (page == nullptr) return;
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
  if (glyph == nullptr || master >= glyph->masterCount) return false;
  first = master < 0 ? 0 : master;
  last = master < 0 ? glyph->masterCount - 1 : master;
  return true;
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
  switch (typeId) {
    case kActionShift: return std::make_unique<ACTION_SHIFT>(owner);
    case kActionMirror: return std::make_unique<ACTION_MIRROR>(owner);
    case kActionScale: return std::make_unique<ACTION_SCALE>(owner);
    case kActionRotate: return std::make_unique<ACTION_ROTATE>(owner);
    case kActionSlant: return std::make_unique<ACTION_SLANT>(owner);
    default:
      if (typeId < 0 || typeId >= kActionTypeCount) return nullptr;
      return std::make_unique<ACTION_PENDING>(typeId, owner);
  }
}

ACTION_BASE* ActionPrototype(int32_t typeId) {
  auto& list = Prototypes();
  if (typeId < 0 || typeId >= int32_t(list.size())) return nullptr;
  return list[size_t(typeId)].get();
}

int32_t ActionPrototypeCount() { return int32_t(Prototypes().size()); }

void CreateActionPrototypes() {
  auto& list = Prototypes();
  list.clear();
  for (int32_t i = 0; i < kActionTypeCount; ++i) list.push_back(CreateAction(i, nullptr));
}

void DestroyActionPrototypes() { Prototypes().clear(); }

int32_t& CurrentActionIndex() {
  static int32_t index = -1;
  return index;
}

std::string GetCurrentActionName() {
  const ACTION_BASE* action = ActionPrototype(CurrentActionIndex());
  return action != nullptr ? action->name : std::string();
}
