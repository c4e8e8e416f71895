// The option tree's stored state under arbitrary operations: items of any
// kind inserted under any item, clicks on their squares, checks set, branches
// enabled or disabled. Every item keeps the kind it was made with; a click
// on a disabled item or on one without a square changes nothing; a click
// that checks an item leaves everything below it enabled, and a checked
// radio button below a parent has no checked sibling radio button; a
// click that clears a check box changes nothing else.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/host/dialog.h"
#include "platform/host/host_app.h"
#include "ui/option_tree.h"

namespace {

class TreeDialog : public CDialog {
 public:
  TreeDialog() : CDialog(27400) { UseControl(1936, tree); }
  CCustomTreeCtrl tree;
};

bool AllEnabledBelow(CCustomTreeCtrl& t, HTREEITEM item) {
  for (HTREEITEM c = t.GetChildItem(item); c != nullptr; c = t.GetNextSiblingItem(c))
    if (t.IsDisabled(c) || !AllEnabledBelow(t, c)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TreeDialog* dialog = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartHost();
    // The glyph window's options page, whose tree this is, on a plain
    // dialog as its parent.
    auto* parent = new CDialog(27420);
    if (!parent->Create(27420)) std::abort();
    auto* d = new TreeDialog;
    if (!d->Create(27400, parent)) std::abort();
    return d;
  }();
  CCustomTreeCtrl& t = dialog->tree;
  t.DeleteAllItems();
  std::vector<HTREEITEM> items;
  std::map<HTREEITEM, uint16_t> kinds;
  for (size_t i = 0; i + 1 < size && items.size() < 64; i += 2) {
    const uint8_t op = data[i] & 3, arg = data[i + 1];
    HTREEITEM target = items.empty() ? nullptr : items[arg % items.size()];
    switch (op) {
      case 0: {  // insert
        const uint16_t kind = uint16_t((arg >> 4) & 0xF);
        HTREEITEM parent = (arg & 1) || target == nullptr ? TVI_ROOT : target;
        HTREEITEM item = t.InsertOption(parent, TVI_LAST, "x", kind);
        if (item == nullptr) std::abort();
        items.push_back(item);
        kinds[item] = kind;
        break;
      }
      case 1: {  // a click on the square
        if (target == nullptr) break;
        const uint16_t before = t.StateOf(target);
        const bool clickable = !t.IsDisabled(target) && (t.KindOf(target) & (CCustomTreeCtrl::kCheckBox | CCustomTreeCtrl::kRadio));
        std::map<HTREEITEM, uint16_t> states;
        for (HTREEITEM it : items) states[it] = t.StateOf(it);
        t.Toggle(target);
        if (!clickable) {
          for (HTREEITEM it : items)
            if (t.StateOf(it) != states[it]) std::abort();
          break;
        }
        if (t.GetCheck(target) == ((before & CCustomTreeCtrl::kChecked) != 0)) std::abort();
        if (t.GetCheck(target)) {
          if (!AllEnabledBelow(t, target)) std::abort();
          HTREEITEM parent = t.GetParentItem(target);
          if ((t.KindOf(target) & CCustomTreeCtrl::kRadio) && parent != nullptr)
            for (HTREEITEM o = t.GetChildItem(parent); o != nullptr; o = t.GetNextSiblingItem(o))
              if (o != target && (t.KindOf(o) & CCustomTreeCtrl::kRadio) && t.GetCheck(o)) std::abort();
        } else {
          for (HTREEITEM it : items)
            if (it != target && t.StateOf(it) != states[it]) std::abort();
        }
        break;
      }
      case 2:
        if (target != nullptr) t.SetCheck(target, arg & 1);
        break;
      case 3:
        if (target != nullptr) t.EnableBranch(target, arg & 1);
        break;
    }
  }
  for (HTREEITEM it : items)
    if (t.KindOf(it) != kinds[it]) std::abort();
  return 0;
}
