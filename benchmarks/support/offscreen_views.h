// The start of the benchmarks that draw real windows: the host on the
// offscreen platform (unless one is chosen), the default options, and view
// resources in use.
#pragma once

#include <cstdlib>
#include <memory>

#include "model/options/options.h"
#include "platform/host/host_app.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"

namespace bench {

// The caller keeps the resources for as long as views draw.
inline std::unique_ptr<VIEW_RESOURCES> StartOffscreenViews() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartHost();
  GlobalOptions().Init();
  auto resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
  SetViewResources(resources.get());
  return resources;
}

}  // namespace bench
