// The main frame's messages: the program's question dialog (template 555)
// with the message, an optional second line, and "OK" alone or "&Yes" and
// "&No".
#pragma once
#include <string>

class CWnd;

void ShowFrameMessage(const std::string& text, const std::string& second = std::string(), CWnd* parent = nullptr);
// True for "&Yes".
bool AskFrameQuestion(const std::string& text, const std::string& question, CWnd* parent = nullptr);
