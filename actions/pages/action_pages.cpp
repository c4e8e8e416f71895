// The page classes by template id.
#include "actions/pages/action_pages.h"

#include "actions/pages/envelope_page.h"
#include "actions/pages/geometric_pages.h"
#include "actions/pages/metrics_pages.h"
#include "actions/pages/outline_pages.h"

// Maps a dialog template id to its page class. Each page's constructor passes the same id to
// CTR_PAGE, so a case label and its class's template must agree. The page comes back with no
// window: its controls exist only after Open is called with an owner. Any id not listed gives
// null; 556, the envelope tool's modal form, is one of them.
std::unique_ptr<ACTION_PAGE> CreateActionPageWindow(int32_t templateId, CWnd* owner) {
  switch (templateId) {
    case 532: return std::make_unique<CTR_Shift>(owner);
    case 542: return std::make_unique<CTR_Mirror>(owner);
    case 529: return std::make_unique<CTR_Scale>(owner);
    case 296: return std::make_unique<CTR_Rotate>(owner);
    case 530: return std::make_unique<CTR_Slant>(owner);
    case 533: return std::make_unique<CTR_Remove>(owner);
    case 561: return std::make_unique<CTR_Reverse>(owner);
    case 27284: return std::make_unique<CTR_Optimize>(owner);
    case 27473: return std::make_unique<CTR_Cleanup>(owner);
    case 536: return std::make_unique<CTR_Bold>(owner);
    case 27440: return std::make_unique<CTR_Parallel>(owner);
    case 27441: return std::make_unique<CTR_Expand>(owner);
    case 27368: return std::make_unique<CTR_Blend>(owner);
    case 543: return std::make_unique<CTR_College>(owner);
    case 541: return std::make_unique<CTR_Shadow>(owner);
    case 540: return std::make_unique<CTR_3DRotate>(owner);
    case 545: return std::make_unique<CTR_Gradient>(owner);
    case 27449: return std::make_unique<CTR_AddNodes>(owner);
    case 564: return std::make_unique<CTR_Random>(owner);
    case 551: return std::make_unique<CTR_Warp>(owner);
    case 534: return std::make_unique<CTR_Width>(owner);
    case 535: return std::make_unique<CTR_Bearings>(owner);
    case 547: return std::make_unique<CTR_Autospacing>(owner);
    case 27310: return std::make_unique<CTR_Adjust>(owner);
    // Null tells the caller that this template has no page class.
    default: return nullptr;
  }
}

// After this runs, every page an action asks for through the installed factory is built by the
// switch above.
void InstallActionPages() { SetActionPageFactory(CreateActionPageWindow); }
