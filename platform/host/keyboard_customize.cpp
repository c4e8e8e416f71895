/*
 * Converts accelerator keys to and from text such as "Ctrl+Shift+F5", stores them in a profile as
 * a versioned binary record, and replaces a frame's accelerator table while remembering the table
 * the frame had before its first change. SetFrameAccelerators builds a new table and destroys the
 * one it made before, but not the remembered first one. ResetFrameAccelerators puts that first
 * table back, and SaveFrameAccelerators writes nothing while it is in use. The dialog lists
 * commands and the keys of the chosen one; each assign, remove or reset rebuilds the whole table
 * through these functions and then refills the key list.
 */
#include "platform/host/keyboard_customize.h"

#include <map>

#include "platform/core/profile.h"
#include "platform/host/frame.h"
#include "platform/host/message_box.h"
#include "platform/host/toolbar.h"
#include "platform/host/toolbar_customize.h"
#include "platform/host/stored_fields.h"
#include "platform/host/virtual_keys.h"

namespace {

// Keys with names of their own (letters, digits and F1 to F24 by rule).
struct KeyName {
  uint16_t key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {uint16_t(VK_BACK), "Backspace"}, {uint16_t(VK_TAB), "Tab"},      {uint16_t(VK_RETURN), "Enter"},
    {uint16_t(VK_ESCAPE), "Esc"},     {uint16_t(VK_SPACE), "Space"},  {uint16_t(VK_PRIOR), "PgUp"},
    {uint16_t(VK_NEXT), "PgDn"},      {uint16_t(VK_END), "End"},      {uint16_t(VK_HOME), "Home"},
    {uint16_t(VK_LEFT), "Left"},      {uint16_t(VK_UP), "Up"},        {uint16_t(VK_RIGHT), "Right"},
    {uint16_t(VK_DOWN), "Down"},      {uint16_t(VK_INSERT), "Ins"},   {uint16_t(VK_DELETE), "Del"},
    {uint16_t(VK_ADD), "Num +"},      {uint16_t(VK_SUBTRACT), "Num -"}, {uint16_t(VK_MULTIPLY), "Num *"},
    {uint16_t(VK_DIVIDE), "Num /"},   {uint16_t(VK_OEM_PLUS), "="},   {uint16_t(VK_OEM_MINUS), "-"},
    {uint16_t(VK_OEM_COMMA), ","},    {uint16_t(VK_OEM_PERIOD), "."}, {uint16_t(VK_OEM_2), "/"},
};

std::string KeyName(uint16_t key) {
  // Letters and digits use their ASCII code as the virtual-key code, so 0x41 names itself "A".
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  // F keys have consecutive codes, so VK_F1 + 4 gives "F5".
  if (key >= VK_F1 && key <= VK_F1 + 23) return "F" + std::to_string(key - VK_F1 + 1);
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  // An empty name makes AcceleratorKeyText fall back to "#" and the number.
  return std::string();
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
// Compares ASCII without case, so "ctrl+pgdn" parses like "Ctrl+PgDn".
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (Lower(a[k]) != Lower(b[k])) return false;
  return true;
}

// The table each customised frame had first.
std::map<HWND, HACCEL>& FirstTables() {
  // Keyed by window handle; entries of destroyed windows are pruned in SetFrameAccelerators.
  static std::map<HWND, HACCEL> tables;
  return tables;
}

bool SameKey(const ACCEL& a, const ACCEL& b) {
  // FVIRTKEY and the command are ignored, so two entries for different commands can be the same
  // key.
  return a.key == b.key && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == (b.fVirt & (FSHIFT | FCONTROL | FALT));
}

}  // namespace

std::string AcceleratorKeyText(const ACCEL& key) {
  std::string text;
  if (key.fVirt & FCONTROL) text += "Ctrl+";
  if (key.fVirt & FSHIFT) text += "Shift+";
  if (key.fVirt & FALT) text += "Alt+";
  std::string name = KeyName(key.key);
  // FCONTROL|FSHIFT with VK_F1 + 4 gives "Ctrl+Shift+F5". Modifiers are written in the order Ctrl,
  // Shift, Alt, which ParseAcceleratorKey reads back.
  return text + (name.empty() ? "#" + std::to_string(key.key) : name);
}

bool ParseAcceleratorKey(const std::string& text, ACCEL* key) {
  ACCEL parsed;
  parsed.fVirt = FVIRTKEY;
  std::string rest = text;
  // Modifiers first, each followed by '+'; the last part names the key
  // (which may itself be "+" only as "Num +").
  for (;;) {
    size_t plus = rest.find('+');
    // A '+' at the very start or end stops the loop. "Ctrl+Num +" therefore keeps "Num +" whole,
    // while "Ctrl++" leaves "+", which matches no name.
    if (plus == std::string::npos || plus == 0 || plus + 1 >= rest.size()) break;
    std::string part = rest.substr(0, plus);
    uint8_t bit = SameName(part, "Ctrl") ? FCONTROL : SameName(part, "Shift") ? FSHIFT : SameName(part, "Alt") ? FALT : 0;
    // An unknown part ends the modifiers, and the rest is then looked up whole, so "Foo+A" fails.
    if (!bit) break;
    parsed.fVirt |= bit;
    rest = rest.substr(plus + 1);
  }
  if (rest.empty()) return false;
  uint16_t found = 0;
  if (rest.size() == 1) {
    char c = rest[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) found = uint16_t(c);
  }
  if (!found && (rest[0] == 'F' || rest[0] == 'f') && rest.size() <= 3 && rest.size() >= 2) {
    int n = 0;
    bool digits = true;
    for (size_t k = 1; k < rest.size(); ++k) {
      digits = digits && rest[k] >= '0' && rest[k] <= '9';
      // Non-digits still feed n, but the digits flag discards the result: "Fx" is rejected, "F25"
      // fails the range, "F12" gives 12.
      n = n * 10 + (rest[k] - '0');
    }
    if (digits && n >= 1 && n <= 24) found = uint16_t(VK_F1 + n - 1);
  }
  for (const auto& k : kKeyNames)
    if (!found && SameName(rest, k.name)) found = k.key;
  if (!found) return false;
  parsed.key = found;
  *key = parsed;
  return true;
}

std::vector<ACCEL> GetFrameAccelerators(const CFrameWnd& frame) {
  HACCEL table = frame.GetAccelerators();
  // The first call, with no buffer, answers the count; the second copies, and the vector is shrunk
  // to what was actually copied.
  std::vector<ACCEL> keys(size_t(CopyAcceleratorTable(table, nullptr, 0)));
  if (!keys.empty()) keys.resize(size_t(CopyAcceleratorTable(table, keys.data(), int32_t(keys.size()))));
  return keys;
}

void SetFrameAccelerators(CFrameWnd& frame, const std::vector<ACCEL>& keys) {
  HWND h = frame.GetSafeHwnd();
  if (!h) return;
  HACCEL old = frame.GetAccelerators();
  auto& first = FirstTables();
  // Tables of frames that are gone are no one's first table any more.
  for (auto it = first.begin(); it != first.end();)
    it = IsWindow(it->first) ? std::next(it) : first.erase(it);
  // emplace inserts only on the first change, so the table in use before it is remembered and
  // never replaced.
  bool firstChange = first.emplace(h, old).second;
  frame.SetAccelerators(CreateAcceleratorTable(keys.data(), int32_t(keys.size())));
  // A table this made before goes; the first one (a resource's) stays.
  if (!firstChange && old != first[h]) DestroyAcceleratorTable(old);
}

void ResetFrameAccelerators(CFrameWnd& frame) {
  auto& first = FirstTables();
  auto it = first.find(frame.GetSafeHwnd());
  if (it == first.end()) return;
  HACCEL made = frame.GetAccelerators();
  frame.SetAccelerators(it->second);
  // The entry stays in the map, so later changes still recognise the first table and a save
  // afterwards deletes the stored value.
  if (made != it->second) DestroyAcceleratorTable(made);
}

namespace {
constexpr uint32_t kStoredKeysVersion = 1;
constexpr uint32_t kMostStoredKeys = 4096;
// Three u32 fields per entry: fVirt, key and cmd.
constexpr uint32_t kStoredKeyBytes = 12;
}  // namespace

std::string FormatStoredAccelerators(const std::vector<ACCEL>& keys) {
  std::string bytes;
  // Layout: version, count, then fVirt, key and cmd for each entry, all as u32.
  PutU32(bytes, kStoredKeysVersion);
  PutU32(bytes, uint32_t(keys.size()));
  for (const ACCEL& k : keys) {
    PutU32(bytes, k.fVirt);
    PutU32(bytes, k.key);
    PutU32(bytes, k.cmd);
  }
  return bytes;
}

bool ParseStoredAccelerators(const std::string& bytes, std::vector<ACCEL>* keys) {
  size_t at = 0;
  uint32_t version = 0, count = 0;
  // The count is checked with the entry size and kMostStoredKeys before anything is read.
  if (!GetU32(bytes, at, &version) || version != kStoredKeysVersion ||
      !GetCount(bytes, at, kStoredKeyBytes, kMostStoredKeys, &count))
    return false;
  std::vector<ACCEL> read;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t mods = 0, key = 0, cmd = 0;
    if (!GetU32(bytes, at, &mods) || !GetU32(bytes, at, &key) || !GetU32(bytes, at, &cmd)) return false;
    // Virtual keys with their modifiers only, and commands of 16 bits.
    if (mods != (mods & (FVIRTKEY | FSHIFT | FCONTROL | FALT)) || !(mods & FVIRTKEY) || key == 0 || key > 0xFE ||
        cmd == 0 || cmd > 0xFFFF)
      return false;
    read.push_back(ACCEL{uint8_t(mods), uint16_t(key), uint16_t(cmd)});
  }
  // Trailing bytes reject the record; *keys is set only after every check passes.
  if (at != bytes.size()) return false;
  *keys = std::move(read);
  return true;
}

void SaveFrameAccelerators(const CFrameWnd& frame, Profile& profile, const char* section, const char* name) {
  auto& first = FirstTables();
  auto it = first.find(frame.GetSafeHwnd());
  // A frame still on its first table (never changed, or reset) has its stored value deleted, so a
  // later load keeps the default keys.
  if (it == first.end() || it->second == frame.GetAccelerators()) {
    profile.DeleteValue(section, name);
    return;
  }
  profile.WriteBinary(section, name, FormatStoredAccelerators(GetFrameAccelerators(frame)));
}

bool LoadFrameAccelerators(CFrameWnd& frame, const Profile& profile, const char* section, const char* name) {
  std::string bytes;
  std::vector<ACCEL> keys;
  // The frame is left unchanged when it has no window or the record is missing or malformed.
  if (!frame.GetSafeHwnd() || !profile.ReadBinary(section, name, bytes) || !ParseStoredAccelerators(bytes, &keys))
    return false;
  SetFrameAccelerators(frame, keys);
  return true;
}

// The dialog -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKeyboardCustomizeDialog, CDialog)
  ON_LBN_SELCHANGE(IDC_KEYS_COMMANDS, OnCommandChosen)
  ON_EN_CHANGE(IDC_KEYS_NEW, OnNewKey)
  ON_BN_CLICKED(IDC_KEYS_ASSIGN, OnAssign)
  ON_BN_CLICKED(IDC_KEYS_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_KEYS_RESET, OnReset)
END_MESSAGE_MAP()

CKeyboardCustomizeDialog::CKeyboardCustomizeDialog(CFrameWnd* frame)
    : CDialog(IDD_KEYBOARD_CUSTOMIZE, frame), frame_(frame) {}

BOOL CKeyboardCustomizeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a frame both lists stay empty.
  if (!frame_) return 1;
  auto* list = Control<CListBox>(IDC_KEYS_COMMANDS);
  commands_ = GetCustomizableCommands(*frame_);
  for (UINT id : commands_) list->AddString(GetCommandDisplayName(*frame_, id).c_str());
  // Selecting the first command before FillKeys shows its keys at once.
  if (!commands_.empty()) list->SetCurSel(0);
  FillKeys();
  return 1;
}

UINT CKeyboardCustomizeDialog::ChosenCommand() const {
  int32_t row = Control<CListBox>(IDC_KEYS_COMMANDS)->GetCurSel();
  // 0 stands for no command; FillKeys and OnAssign stop on it.
  return row >= 0 && size_t(row) < commands_.size() ? commands_[size_t(row)] : 0;
}

void CKeyboardCustomizeDialog::FillKeys() {
  auto* list = Control<CListBox>(IDC_KEYS_CURRENT);
  list->ResetContent();
  // shown_ follows the rows of the key list, so OnRemove can map the selected row back to its
  // ACCEL.
  shown_.clear();
  UINT id = ChosenCommand();
  if (!frame_ || !id) return;
  for (const ACCEL& key : GetFrameAccelerators(*frame_))
    if (key.cmd == id) {
      shown_.push_back(key);
      list->AddString(AcceleratorKeyText(key).c_str());
    }
  if (!shown_.empty()) list->SetCurSel(0);
}

void CKeyboardCustomizeDialog::OnCommandChosen() { FillKeys(); }

void CKeyboardCustomizeDialog::OnNewKey() {
  // Which command has the typed key now.
  std::string said;
  ACCEL key;
  if (frame_ && ParseAcceleratorKey(Control<CEdit>(IDC_KEYS_NEW)->GetWindowText(), &key))
    for (const ACCEL& k : GetFrameAccelerators(*frame_))
      if (SameKey(k, key)) said = "Assigned to: " + GetCommandDisplayName(*frame_, k.cmd);
  ::SetWindowText(GetDlgItem(IDC_KEYS_ASSIGNED)->GetSafeHwnd(), said.c_str());
}

void CKeyboardCustomizeDialog::OnAssign() {
  UINT id = ChosenCommand();
  ACCEL key;
  // ACCEL.cmd holds 16 bits, so larger command ids are refused with a beep, as are unparsable
  // keys.
  if (!frame_ || !id || id > 0xFFFF || !ParseAcceleratorKey(Control<CEdit>(IDC_KEYS_NEW)->GetWindowText(), &key)) {
    MessageBeep(0);
    return;
  }
  key.cmd = uint16_t(id);
  std::vector<ACCEL> keys;
  for (const ACCEL& k : GetFrameAccelerators(*frame_))
    if (!SameKey(k, key)) keys.push_back(k);  // the key leaves the command that had it
  // Because matching entries were dropped first, each key ends up bound to one command only.
  keys.push_back(key);
  SetFrameAccelerators(*frame_, keys);
  Control<CEdit>(IDC_KEYS_NEW)->SetWindowText("");
  FillKeys();
}

void CKeyboardCustomizeDialog::OnRemove() {
  int32_t row = Control<CListBox>(IDC_KEYS_CURRENT)->GetCurSel();
  if (!frame_ || row < 0 || size_t(row) >= shown_.size()) return;
  ACCEL gone = shown_[size_t(row)];
  std::vector<ACCEL> keys;
  for (const ACCEL& k : GetFrameAccelerators(*frame_))
    if (!(SameKey(k, gone) && k.cmd == gone.cmd)) keys.push_back(k);
  SetFrameAccelerators(*frame_, keys);
  FillKeys();
}

void CKeyboardCustomizeDialog::OnReset() {
  if (!frame_) return;
  // The key list is refilled from the restored first table.
  ResetFrameAccelerators(*frame_);
  FillKeys();
}
