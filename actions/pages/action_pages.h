// The factory of the actions' page windows, which the application installs
// (SetActionPageFactory) so that the actions can show their pages.
#pragma once

#include <cstdint>
#include <memory>

#include "actions/core/action_page.h"

// The page of a template id with `owner` as its parent; null for a
// template that has no page class yet.
std::unique_ptr<ACTION_PAGE> CreateActionPageWindow(int32_t templateId, CWnd* owner);
// Installs CreateActionPageWindow as the actions' page factory.
void InstallActionPages();
