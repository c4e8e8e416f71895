/*
 * Tests the keyboard customisation layer: reading and writing key texts, the keyboard dialog that
 * edits a frame's accelerator table while it runs, the toolbar customise dialog that opens it, and
 * saving and loading the frame's keys through a Profile. The Frame fixture builds a shown frame
 * with a toolbar of three commands, a view that takes typed keys, and a one-key first table that
 * the fixture owns. Keys() reads the frame's current table back as texts. Press types into the
 * view, so the checks can see which command each key now sends. Stored keys are a little-endian
 * binary value that LoadFrameAccelerators must reject whole when damaged.
 */
#include "platform/host/keyboard_customize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "platform/host/frame.h"
#include "platform/host/modal_script.h"
#include "platform/host/toolbar.h"
#include "platform/host/toolbar_customize.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::AnswerDialog;
using host_test::HostTest;
using host_test::RunUntilIdle;

// Command ids for the toolbar buttons and keys; the dialog's lists and the key texts show them as
// these numbers.
constexpr UINT ID_ALPHA = 40001;
constexpr UINT ID_BETA = 40002;
constexpr UINT ID_GAMMA = 40003;

class KeyboardCustomizeTest : public HostTest {};

TEST_F(KeyboardCustomizeTest, KeyTextsReadAndWrite) {
  struct Case {
    const char* text;
    bool reads;
    uint8_t mods;
    uint16_t key;
    const char* written;  // the text written back
  } cases[] = {
      {"Ctrl+Shift+K", true, FCONTROL | FSHIFT, 'K', "Ctrl+Shift+K"},
      {"alt+f4", true, FALT, uint16_t(0x73), "Alt+F4"},
      {"Shift+Ctrl+7", true, FCONTROL | FSHIFT, '7', "Ctrl+Shift+7"},
      {"Del", true, 0, 0x2E, "Del"},
      {"Ctrl+Num +", true, FCONTROL, 0x6B, "Ctrl+Num +"},
      {"F24", true, 0, uint16_t(0x87), "F24"},
      {"", false, 0, 0, ""},
      {"Ctrl+", false, 0, 0, ""},
      {"Ctrl+Shift", false, 0, 0, ""},
      {"Hyper+K", false, 0, 0, ""},
      {"F25", false, 0, 0, ""},
      {"KK", false, 0, 0, ""},
  };
  // Each text is parsed into an ACCEL whose key starts at a sentinel. A failed parse must leave
  // that sentinel untouched, and a good one must write back in the canonical form, with modifier
  // names capitalised and Ctrl ahead of Shift.
  for (const Case& c : cases) {
    ACCEL key;
    key.key = 0xBEEF;
    EXPECT_EQ(ParseAcceleratorKey(c.text, &key), c.reads) << c.text;
    if (!c.reads) {
      EXPECT_EQ(key.key, 0xBEEF) << c.text;  // unchanged
      continue;
    }
    // Only the three modifier bits are compared, so other bits of fVirt, such as the virtual-key
    // flag, do not affect the check.
    EXPECT_EQ(key.fVirt & (FCONTROL | FSHIFT | FALT), c.mods) << c.text;
    EXPECT_EQ(key.key, c.key) << c.text;
    EXPECT_EQ(AcceleratorKeyText(key), c.written) << c.text;
  }
}

// A frame noting its commands, with a toolbar of Alpha, Beta and Gamma and
// the key Ctrl+A for Alpha.
class NotingFrame : public CFrameWnd {
 public:
  std::vector<UINT> commands;
  // Notes every command before the default handling, so tests can see which command a key sent.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    commands.push_back(LOWORD(wparam));
    return CFrameWnd::OnCommand(wparam, lparam);
  }
};

struct Frame {
  NotingFrame frame;
  CWnd view;
  CToolBar bar;
  // The frame's first table, created in the constructor. The destructor frees only this table, not
  // any that replaced it on the frame.
  HACCEL first = nullptr;

  Frame() {
    EXPECT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Frame", RECT{0, 0, 600, 400}));
    EXPECT_TRUE(bar.Create(&frame, 0xE800));
    const UINT ids[] = {ID_ALPHA, ID_BETA, ID_GAMMA};
    bar.SetButtons(ids, 3);
    EXPECT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &frame, 0xE900));
    // The view becomes the frame's client window, the one Press types into.
    frame.SetClientWindow(&view);
    const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'A', uint16_t(ID_ALPHA)}};
    first = CreateAcceleratorTable(keys, 1);
    // A reset returns to this table, and the tests below check that by comparing handles.
    frame.SetAccelerators(first);
    frame.ShowWindow(SW_SHOW);
    RunUntilIdle();
  }
  ~Frame() {
    // The view is destroyed before the frame, and the table only after both.
    view.DestroyWindow();
    frame.DestroyWindow();
    DestroyAcceleratorTable(first);
  }
  // The keys as texts with their commands.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    // Lists the frame's current table in order as key text and command id, for example "Ctrl+A
    // 40001" for the first table.
    for (const ACCEL& k : GetFrameAccelerators(frame)) keys.push_back(AcceleratorKeyText(k) + " " + std::to_string(k.cmd));
    return keys;
  }
  // A key typed into the view (the dialog leaves the focus elsewhere).
  void Press(int qtKey, WPARAM mods) {
    view.SetFocus();
    host_test::KeyDown(view.GetSafeHwnd(), qtKey, mods);
    // Down and up are each processed before the next step, so the key state matches each message.
    RunUntilIdle();
    host_test::KeyUp(view.GetSafeHwnd(), qtKey, mods);
    RunUntilIdle();
  }
};

TEST_F(KeyboardCustomizeTest, KeysAreAssignedTakenOverRemovedAndResetAtOnce) {
  Frame f;
  // A modeless dialog on the live frame; its changes reach the frame's table at once.
  CKeyboardCustomizeDialog dialog(&f.frame);
  ASSERT_TRUE(dialog.Create(IDD_KEYBOARD_CUSTOMIZE, &f.frame));
  // set puts a value into a control and runs the queued messages, so the dialog reacts before the
  // next step.
  auto set = [&dialog](int32_t id, const char* value) {
    ASSERT_TRUE(dialog.Control<CHostControl>(id)->SetAnswerValue(value)) << id << " " << value;
    RunUntilIdle();
  };
  auto click = [&dialog](int32_t id) {
    dialog.Control<CButton>(id)->Click();
    RunUntilIdle();
  };
  auto shown = [&dialog](int32_t id) { return dialog.Control<CHostControl>(id)->GetAnswerValue(); };
  // Alpha's key shows; a typed key says whose it is.
  EXPECT_EQ(shown(IDC_KEYS_CURRENT), "Ctrl+A");
  set(IDC_KEYS_NEW, "ctrl+a");
  // Typing a key already in use shows the id of the command that holds it.
  EXPECT_EQ(dialog.GetDlgItem(IDC_KEYS_ASSIGNED)->GetWindowText(), "Assigned to: 40001");
  // Beta gets Ctrl+B; Gamma takes Ctrl+A from Alpha; the keys work at once.
  set(IDC_KEYS_COMMANDS, "40002");
  set(IDC_KEYS_NEW, "Ctrl+B");
  click(IDC_KEYS_ASSIGN);
  set(IDC_KEYS_COMMANDS, "40003");
  set(IDC_KEYS_NEW, "Ctrl+A");
  // Assigning Ctrl+A to Gamma takes it from Alpha rather than leaving it on both, so the table
  // still holds two keys.
  click(IDC_KEYS_ASSIGN);
  EXPECT_EQ(f.Keys(), (std::vector<std::string>{"Ctrl+B 40002", "Ctrl+A 40003"}));
  // Gamma, still selected, now shows Ctrl+A as its current key.
  EXPECT_EQ(shown(IDC_KEYS_CURRENT), "Ctrl+A");
  f.Press(Qt::Key_A, MK_CONTROL);
  f.Press(Qt::Key_B, MK_CONTROL);
  EXPECT_EQ(f.frame.commands, (std::vector<UINT>{ID_GAMMA, ID_BETA}));
  // A text that names no key changes nothing.
  set(IDC_KEYS_NEW, "Ctrl+");
  click(IDC_KEYS_ASSIGN);
  EXPECT_EQ(f.Keys(), (std::vector<std::string>{"Ctrl+B 40002", "Ctrl+A 40003"}));
  // Beta's key removed.
  set(IDC_KEYS_COMMANDS, "40002");
  click(IDC_KEYS_REMOVE);
  EXPECT_EQ(f.Keys(), (std::vector<std::string>{"Ctrl+A 40003"}));
  // Reset: the frame's first table again; the one made meanwhile is gone.
  HACCEL made = f.frame.GetAccelerators();
  click(IDC_KEYS_RESET);
  // Reset puts back the very handle made in the fixture, not a copy of it.
  EXPECT_EQ(f.frame.GetAccelerators(), f.first);
  EXPECT_EQ(f.Keys(), (std::vector<std::string>{"Ctrl+A 40001"}));
  // Reading the table made during editing gives 0 entries.
  EXPECT_EQ(CopyAcceleratorTable(made, nullptr, 0), 0);
  f.frame.commands.clear();
  f.Press(Qt::Key_A, MK_CONTROL);
  EXPECT_EQ(f.frame.commands, std::vector<UINT>{ID_ALPHA});
  dialog.DestroyWindow();
}

TEST_F(KeyboardCustomizeTest, TheCustomizeDialogOpensTheKeyboardDialog) {
  Frame f;
  // Answers are queued in the order the dialogs need them. The toolbar dialog opens the keyboard
  // dialog, which assigns F5 to Gamma and is then cancelled, and then the toolbar dialog is
  // cancelled.
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDC_CUSTOMIZE_KEYBOARD);
  AnswerDialog(IDD_KEYBOARD_CUSTOMIZE, IDC_KEYS_ASSIGN, {{IDC_KEYS_COMMANDS, "40003"}, {IDC_KEYS_NEW, "F5"}});
  AnswerDialog(IDD_KEYBOARD_CUSTOMIZE, IDCANCEL);
  AnswerDialog(IDD_TOOLBAR_CUSTOMIZE, IDCANCEL);
  CToolBarCustomizeDialog dialog(&f.frame);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The assignment stays even though both dialogs end with cancel, and no queued answer is left
  // over.
  EXPECT_EQ(f.Keys(), (std::vector<std::string>{"Ctrl+A 40001", "F5 40003"}));
  EXPECT_EQ(PendingModalAnswerCount(), 0);
}

// The stored keys' bytes: version, count, then modifiers, key, command.
std::string StoredKeys(uint32_t version, uint32_t count, const std::vector<uint32_t>& fields) {
  std::string bytes;
  auto put = [&bytes](uint32_t v) {
    // Writes each value as four bytes, lowest byte first.
    for (int k = 0; k < 4; ++k) bytes += char((v >> (8 * k)) & 0xFF);
  };
  put(version);
  put(count);
  for (uint32_t v : fields) put(v);
  return bytes;
}

TEST_F(KeyboardCustomizeTest, CustomisedKeysComeBackAfterARestartAndAResetForgetsThem) {
  test_files::TempFolder folder;
  Profile profile(folder.Path());
  {
    Frame f;
    // Keys as the frame had them first leave no value.
    SaveFrameAccelerators(f.frame, profile);
    std::string bytes;
    EXPECT_FALSE(profile.ReadBinary("Settings", "Keyboard", bytes));
    // Replaces the table with Ctrl+Shift+K for Beta and F5 for Gamma, so the next save has
    // something to store.
    SetFrameAccelerators(f.frame, {{FVIRTKEY | FCONTROL | FSHIFT, 'K', uint16_t(ID_BETA)},
                                   {FVIRTKEY, uint16_t(0x74), uint16_t(ID_GAMMA)}});
    SaveFrameAccelerators(f.frame, profile);
    // Save writes the profile into its folder before the block's end takes down this frame and
    // this Profile object.
    ASSERT_TRUE(profile.Save());
  }
  // A new frame (as after a restart) reads the profile file again.
  Profile reread(folder.Path());
  ASSERT_EQ(reread.Load(), Profile::LoadStatus::Loaded);
  Frame f;
  // The keys come back in the order they were saved.
  ASSERT_TRUE(LoadFrameAccelerators(f.frame, reread));
  EXPECT_EQ(f.Keys(), (std::vector<std::string>{"Ctrl+Shift+K 40002", "F5 40003"}));
  f.Press(Qt::Key_K, MK_CONTROL | MK_SHIFT);
  f.Press(Qt::Key_F5, 0);
  f.Press(Qt::Key_A, MK_CONTROL);  // Alpha's key went with the first table
  EXPECT_EQ(f.frame.commands, (std::vector<UINT>{ID_BETA, ID_GAMMA}));
  // A reset gives the first keys back, and the next save forgets the stored ones.
  ResetFrameAccelerators(f.frame);
  EXPECT_EQ(f.frame.GetAccelerators(), f.first);
  SaveFrameAccelerators(f.frame, reread);
  std::string bytes;
  // A save after a reset removes the stored value rather than writing the first keys.
  EXPECT_FALSE(reread.ReadBinary("Settings", "Keyboard", bytes));
}

TEST_F(KeyboardCustomizeTest, DamagedStoredKeysChangeNothing) {
  const uint32_t ctrl = FVIRTKEY | FCONTROL;
  // Each stored key takes 12 bytes after the 8-byte header, so a value cut at 17 bytes ends inside
  // the first key's command. The checks reject a count the bytes cannot hold, trailing bytes, an
  // unknown modifier bit, a missing virtual-key flag, key 0 or above 0xFF, and command 0 or above
  // 0xFFFF.
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"good", StoredKeys(1, 1, {ctrl, 'Q', ID_BETA}), true},
      {"no keys at all", StoredKeys(1, 0, {}), true},
      {"other version", StoredKeys(2, 1, {ctrl, 'Q', ID_BETA}), false},
      {"count past the bytes", StoredKeys(1, 2, {ctrl, 'Q', ID_BETA}), false},
      {"huge count", StoredKeys(1, 0xFFFFFFFF, {ctrl, 'Q', ID_BETA}), false},
      {"bytes after the keys", StoredKeys(1, 1, {ctrl, 'Q', ID_BETA, 0}), false},
      {"cut inside a key", StoredKeys(1, 1, {ctrl, 'Q', ID_BETA}).substr(0, 17), false},
      {"unknown modifier bit", StoredKeys(1, 1, {ctrl | 0x80, 'Q', ID_BETA}), false},
      {"not a virtual key", StoredKeys(1, 1, {FCONTROL, 'Q', ID_BETA}), false},
      {"key 0", StoredKeys(1, 1, {ctrl, 0, ID_BETA}), false},
      {"key past 8 bits", StoredKeys(1, 1, {ctrl, 0x151, ID_BETA}), false},
      {"command 0", StoredKeys(1, 1, {ctrl, 'Q', 0}), false},
      {"command past 16 bits", StoredKeys(1, 1, {ctrl, 'Q', 0x10000 + ID_BETA}), false},
      {"empty", std::string(), false},
  };
  test_files::TempFolder folder;
  // Each case gets its own Profile and Frame, with the bytes written under the same section and
  // name.
  for (const Case& c : cases) {
    Profile profile(folder.Path());
    profile.WriteBinary("Settings", "Keyboard", c.bytes);
    Frame f;
    EXPECT_EQ(LoadFrameAccelerators(f.frame, profile), c.loads) << c.what;
    if (!c.loads) {
      // A rejected value leaves the frame on its first table handle, with only Alpha's key.
      EXPECT_EQ(f.frame.GetAccelerators(), f.first) << c.what;
      EXPECT_EQ(f.Keys(), std::vector<std::string>{"Ctrl+A 40001"}) << c.what;
    }
  }
}

}  // namespace
