// The headless harness of the window host: starts the host offscreen, runs
// the queue until idle, injects mouse and key input through the same path
// as Qt's own events, logs the messages a window received, captures a
// window's back buffer as a PNG and compares it with a golden picture, and
// gives modal loops their answers in advance.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/wnd.h"

namespace host_test {

// Starts the host on Qt's offscreen platform (unless a platform was chosen).
void StartHeadlessHost();

// Dispatches waiting Qt events and messages until nothing waits.
void RunUntilIdle();
// Keeps pumping for about `ms` milliseconds (for timers).
void RunFor(int ms);

// Input. Points are in the window's client coordinates; `keys` are MK_SHIFT
// and MK_CONTROL bits (and MK_ALT below) held during the event. Each event
// is stamped with the input clock, which moves on by 1000 ms per button
// press unless a time is given.
constexpr WPARAM MK_ALT = 0x1000;
enum class Button { Left, Right, Middle };
void MouseMove(HWND window, POINT client, WPARAM keys = 0);
void MouseDown(HWND window, POINT client, Button button = Button::Left, WPARAM keys = 0, DWORD time = 0);
void MouseUp(HWND window, POINT client, Button button = Button::Left, WPARAM keys = 0, DWORD time = 0);
void Click(HWND window, POINT client, Button button = Button::Left, WPARAM keys = 0, DWORD time = 0);
void Wheel(HWND window, POINT client, int delta, WPARAM keys = 0);
// A key by Qt key code (Qt::Key_A...), with the text it types.
void KeyDown(HWND window, int qtKey, WPARAM keys = 0, const std::string& text = "", bool autoRepeat = false);
void KeyUp(HWND window, int qtKey, WPARAM keys = 0);
DWORD InputClock();

// The window's back buffer as an opaque RGB picture.
QImage CaptureWindow(HWND window);
bool SavePng(const QImage& image, const std::string& path);
// Compares the window's picture with the golden PNG (written there instead
// when QUORVIN_UPDATE_GOLDEN is set). On a difference the picture is saved
// beside the build as <name>.actual.png and the answer says where.
::testing::AssertionResult MatchesGolden(HWND window, const std::string& goldenPath);

// Answers for the next modal loops, in order.
void AnswerNextModal(int32_t result, std::vector<std::pair<int32_t, std::string>> values = {});
// An answer for the next dialog made from that template (other requests
// pass it by): the values go into its controls, then `result`'s button is
// pressed.
void AnswerDialog(uint32_t templateId, int32_t result, std::vector<std::pair<int32_t, std::string>> values = {});

// A whole window as the screen shows it, Qt widgets inside included (a
// dialog with its controls), as an opaque RGB picture.
QImage GrabWindow(HWND window);
// Compares a picture with the golden PNG, as MatchesGolden does.
::testing::AssertionResult MatchesGoldenImage(const QImage& actual, const std::string& goldenPath);
// Types the text into a control's face as key presses would (Qt's own
// key events, so the control's editing and signals run as for a user).
void TypeInto(HWND control, const std::string& text);
// A key press on a control's face (Qt::Key_Return...).
void KeyOnFace(HWND control, int qtKey, WPARAM keys = 0);

// A window that logs every message it receives (before its map sees it).
class LoggedWindow : public CWnd {
 public:
  struct Entry {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };
  const std::vector<Entry>& Log() const { return log_; }
  std::vector<Entry> LogOf(UINT message) const;
  std::vector<UINT> Messages() const;  // the message numbers in order
  void ClearLog() { log_.clear(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  std::vector<Entry> log_;
};

// Creates `window` as a visible top-level window (or a child of `parent`).
void CreateShown(CWnd& window, RECT rect, CWnd* parent = nullptr, UINT id = 0,
                 uint32_t style = WS_OVERLAPPEDWINDOW);

// The fixture of host tests: a fresh queue, key state and input state, no
// focus or capture, no answers left; at the end every modal request must
// have been answered and every answer used.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void AllowUnansweredModal() { allowUnanswered_ = true; }

 private:
  bool allowUnanswered_ = false;
};

}  // namespace host_test
