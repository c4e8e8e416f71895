/*
 * Keeps the list of template tables, the program's compiled table first, and finds a template by
 * its id. The search goes to the template's DIALOG item and walks to its matching END with a depth
 * count. SplitTemplateItems cuts '|'-separated list text into its entries.
 */
#include "platform/host/dialog_template.h"

#include <utility>

namespace {
std::vector<std::pair<const DialogItemData*, int32_t>>& Tables() {
  static std::vector<std::pair<const DialogItemData*, int32_t>> tables{{kDialogItems, kDialogItemCount}};
  return tables;
}
}  // namespace

void AddDialogTemplates(const DialogItemData* items, int32_t count) {
  for (const auto& table : Tables())
    if (table.first == items) return;
  Tables().emplace_back(items, count);
}

bool FindDialogTemplate(uint32_t id, DialogTemplate* found) {
  // The first match in table order wins, so the program's own templates shadow later tables' ones
  // of the same id.
  for (const auto& [table, count] : Tables()) {
    for (int32_t i = 0; i < count; ++i) {
      const DialogItemData& d = table[i];
      if (d.kind != DIK_DIALOG || d.dialogId != id) continue;
      int32_t depth = 0, end = i + 1;
      for (; end < count; ++end) {
        uint8_t k = table[end].kind;
        if (k == DIK_GROUP || k == DIK_ROW || k == DIK_BUTTONS || k == DIK_SPLITROW || k == DIK_SPLITCOLUMN) ++depth;
        // For DIALOG, GROUP, EDIT, END, END, GROUP raises depth to 1 and the first END lowers it
        // to 0. The second END stops the walk, so count takes in both ENDs.
        if (k == DIK_END && depth-- == 0) break;
      }
      found->id = id;
      found->caption = d.label;
      found->flags = d.flags;
      found->items = &table[i + 1];
      found->count = end - i;
      return true;
    }
  }
  return false;
}

std::vector<std::string> SplitTemplateItems(const char* items) {
  std::vector<std::string> out;
  // "a||b" gives three entries with an empty middle one, and "a|" gives "a" and "".
  if (!items || !*items) return out;
  std::string all(items);
  size_t start = 0;
  for (;;) {
    size_t bar = all.find('|', start);
    out.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}
