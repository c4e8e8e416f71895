// Dialog templates by number, compiled in from resources/resources.txt
// (scripts/gen_resources.py). A template is the dialog's caption and its
// controls in order, with their kind, id, label, items and initial state;
// it has no coordinates: the host lays the controls out (dialog_layout.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Item kinds. 1 opens a template and 2 closes it or a block; 3..7 are
// layout blocks; 10 and up are controls.
enum DialogItemKind : uint8_t {
  DIK_DIALOG = 1,
  DIK_END = 2,
  DIK_GROUP = 3,    // a framed group with a title
  DIK_ROW = 4,      // items side by side
  DIK_BUTTONS = 5,  // a row of buttons at the right
  DIK_SPLITROW = 6,     // panes side by side with bars the user drags between them
  DIK_SPLITCOLUMN = 7,  // panes one above another, the same
  DIK_STATIC = 10,
  DIK_PUSH = 11,
  DIK_CHECK = 12,
  DIK_RADIO = 13,
  DIK_OWNERDRAW = 14,  // an owner-drawn push button
  DIK_EDIT = 15,
  DIK_COMBO = 16,     // editable combo box
  DIK_DROPLIST = 17,  // drop-down list combo box
  DIK_LISTBOX = 18,
  DIK_SPIN = 19,
  DIK_SLIDER = 20,
  DIK_PROGRESS = 21,
  DIK_HSCROLL = 22,
  DIK_VSCROLL = 23,
  DIK_PLACEHOLDER = 24,  // an empty area that child dialogs cover
  DIK_TAB = 25,          // a row of tabs (ITEMS)
  DIK_LISTVIEW = 26,     // a list view in report mode (ITEMS: the column headings)
  DIK_TREE = 27,         // a tree view
  DIK_DATETIME = 28,     // a date picker (with DIF_TIME a time picker)
};

// Item flags.
constexpr uint32_t DIF_DEFAULT = 0x1;     // the default push button
constexpr uint32_t DIF_GROUP = 0x2;       // starts a group (radio buttons)
constexpr uint32_t DIF_MULTILINE = 0x4;
constexpr uint32_t DIF_READONLY = 0x8;
constexpr uint32_t DIF_PASSWORD = 0x10;
constexpr uint32_t DIF_SORT = 0x20;
constexpr uint32_t DIF_NOTIFY = 0x40;     // statics: send clicks
constexpr uint32_t DIF_DISABLED = 0x80;
constexpr uint32_t DIF_HIDDEN = 0x100;
constexpr uint32_t DIF_CHECKED = 0x200;
constexpr uint32_t DIF_BUDDY = 0x400;     // spin: bound to the edit before it
constexpr uint32_t DIF_RESIZABLE = 0x800; // dialog: the user may resize it
constexpr uint32_t DIF_CHILD = 0x1000;    // dialog: a borderless child page
constexpr uint32_t DIF_OWNERDRAWFIXED = 0x2000;     // list and combo boxes: items of one height drawn by the parent
constexpr uint32_t DIF_OWNERDRAWVARIABLE = 0x4000;  // the same, each item measured
constexpr uint32_t DIF_TIME = 0x8000;               // date-time picker: the time of day with a spin

struct DialogItemData {
  uint32_t dialogId;
  uint8_t kind;
  int32_t id;
  uint32_t flags;
  const char* label;  // caption, group title, control text or field label (Windows-1252)
  const char* items;  // list items separated by '|'
  const char* text;   // an edit's initial text
};

extern const DialogItemData kDialogItems[];
extern const int32_t kDialogItemCount;

struct DialogTemplate {
  uint32_t id = 0;
  std::string caption;
  uint32_t flags = 0;
  // The items after the opening one, up to and including the closing END.
  const DialogItemData* items = nullptr;
  int32_t count = 0;
};

// Adds a table of templates made by scripts/gen_resources.py --dialogs
// (kept for the whole run); the program's own templates come first.
void AddDialogTemplates(const DialogItemData* items, int32_t count);

// The template of that id; false when there is none.
bool FindDialogTemplate(uint32_t id, DialogTemplate* found);

// A list's items from the template's "a|b|c" form.
std::vector<std::string> SplitTemplateItems(const char* items);
