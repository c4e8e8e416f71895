// The page classes by template id.
#include "actions/pages/action_pages.h"

#include "actions/pages/geometric_pages.h"

std::unique_ptr<ACTION_PAGE> CreateActionPageWindow(int32_t templateId, CWnd* owner) {
  switch (templateId) {
    case 532: return std::make_unique<CTR_Shift>(owner);
    case 542: return std::make_unique<CTR_Mirror>(owner);
    case 529: return std::make_unique<CTR_Scale>(owner);
    case 296: return std::make_unique<CTR_Rotate>(owner);
    case 530: return std::make_unique<CTR_Slant>(owner);
    default: return nullptr;
  }
}

void InstallActionPages() { SetActionPageFactory(CreateActionPageWindow); }
