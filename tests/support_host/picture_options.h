// The options and view resources that test pictures are drawn with: the
// default options, with texts in a face every test machine has, so that a
// golden picture matches on any machine.
#pragma once

#include <cstring>
#include <memory>

#include "model/options/options.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"

namespace host_test {

// Resets the options for pictures and puts new view resources in use; the
// caller keeps them for as long as they are in use.
inline std::unique_ptr<VIEW_RESOURCES> UsePictureOptions() {
  GlobalOptions().Init();
  std::strcpy(GlobalOptions().FontSmallName, "DejaVu Sans");
  std::strcpy(GlobalOptions().FontSmallestName, "DejaVu Sans");
  auto resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
  SetViewResources(resources.get());
  return resources;
}

}  // namespace host_test
