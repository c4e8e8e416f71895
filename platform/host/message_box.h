// Message boxes and the beep, answering as on Windows.
#pragma once
#include <cstdint>

#include "platform/core/window.h"

// Buttons.
constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_OKCANCEL = 0x00000001;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x00000002;
constexpr uint32_t MB_YESNOCANCEL = 0x00000003;
constexpr uint32_t MB_YESNO = 0x00000004;
constexpr uint32_t MB_RETRYCANCEL = 0x00000005;
// Icons.
constexpr uint32_t MB_ICONHAND = 0x00000010;
constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
constexpr uint32_t MB_ICONSTOP = MB_ICONHAND;
constexpr uint32_t MB_ICONQUESTION = 0x00000020;
constexpr uint32_t MB_ICONEXCLAMATION = 0x00000030;
constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr uint32_t MB_ICONASTERISK = 0x00000040;
constexpr uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button.
constexpr uint32_t MB_DEFBUTTON1 = 0x00000000;
constexpr uint32_t MB_DEFBUTTON2 = 0x00000100;
constexpr uint32_t MB_DEFBUTTON3 = 0x00000200;

// Answers.
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDRETRY = 4;
constexpr int32_t IDIGNORE = 5;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

// Shows the text (Windows-1252) with the caption and buttons of `type` and
// answers the button chosen; closing the box answers IDCANCEL where there is
// a Cancel button, else IDOK (IDNO for Yes/No). An answer given in advance
// (modal_script.h) is returned without showing anything; with neither a
// display nor an answer, the default button is the answer.
int32_t MessageBox(HWND owner, const char* text, const char* caption, uint32_t type);
// With the program's name (string 128) as the caption.
int32_t AfxMessageBox(const char* text, uint32_t type = MB_OK, uint32_t helpId = 0);
// The text of string `id`.
int32_t AfxMessageBox(uint32_t id, uint32_t type = MB_OK, uint32_t helpId = 0);

// The beep of that kind (MB_OK, MB_ICONHAND, ... or 0xFFFFFFFF).
bool MessageBeep(uint32_t type);
// How many beeps were made (tests read it).
int32_t GetBeepCount();
