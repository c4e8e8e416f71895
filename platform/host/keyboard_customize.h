// The keys of a frame's commands, changed by the person: key texts
// ("Ctrl+Shift+K"), and the keyboard dialog of the customise dialog, which
// gives a command a key (taking it from the command that had it), removes
// one, or puts back the keys the frame had first. Changes apply at once
// through a new accelerator table of the frame.
#pragma once
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "platform/host/resources.h"

class CFrameWnd;
class Profile;

constexpr UINT IDD_KEYBOARD_CUSTOMIZE = 28691;
constexpr int32_t IDC_CUSTOMIZE_KEYBOARD = 111;  // the customise dialog's button
constexpr int32_t IDC_KEYS_COMMANDS = 201;
constexpr int32_t IDC_KEYS_CURRENT = 202;
constexpr int32_t IDC_KEYS_NEW = 203;
constexpr int32_t IDC_KEYS_ASSIGNED = 204;
constexpr int32_t IDC_KEYS_ASSIGN = 205;
constexpr int32_t IDC_KEYS_REMOVE = 206;
constexpr int32_t IDC_KEYS_RESET = 207;

// "Ctrl+Shift+K", "Alt+F4", "Del": modifiers in the order Ctrl, Shift, Alt.
std::string AcceleratorKeyText(const ACCEL& key);
// The key of such a text (modifier and key names ignore case); false for a
// text that names no key or only modifiers.
bool ParseAcceleratorKey(const std::string& text, ACCEL* key);

// The frame's keys, and a new table of them for the frame (the table it
// had first is kept for ResetFrameAccelerators).
std::vector<ACCEL> GetFrameAccelerators(const CFrameWnd& frame);
void SetFrameAccelerators(CFrameWnd& frame, const std::vector<ACCEL>& keys);
void ResetFrameAccelerators(CFrameWnd& frame);

// The person's keys of the frame kept in the profile under `section`, value
// `name`: version 1, the count, then per key its modifiers, virtual key and
// command (32-bit little-endian each). A frame with the keys it had first
// leaves no value, so that it follows its resource again. Loading reads the
// value as outside data: all of it or nothing (false, the keys unchanged);
// the keys it gives become a new table, the first one kept for a reset.
// That value's bytes for the keys, and back: false (and `keys` untouched)
// unless every field reads and is in range and nothing follows.
std::string FormatStoredAccelerators(const std::vector<ACCEL>& keys);
bool ParseStoredAccelerators(const std::string& bytes, std::vector<ACCEL>* keys);
void SaveFrameAccelerators(const CFrameWnd& frame, Profile& profile, const char* section = "Settings",
                           const char* name = "Keyboard");
bool LoadFrameAccelerators(CFrameWnd& frame, const Profile& profile, const char* section = "Settings",
                           const char* name = "Keyboard");

class CKeyboardCustomizeDialog : public CDialog {
 public:
  explicit CKeyboardCustomizeDialog(CFrameWnd* frame);

 protected:
  BOOL OnInitDialog() override;
  void OnCommandChosen();
  void OnNewKey();
  void OnAssign();
  void OnRemove();
  void OnReset();
  DECLARE_MESSAGE_MAP()

 private:
  UINT ChosenCommand() const;
  void FillKeys();
  CFrameWnd* frame_;
  std::vector<UINT> commands_;  // the command list's rows
  std::vector<ACCEL> shown_;    // the current keys' rows
};
