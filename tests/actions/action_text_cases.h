// Shared checks of the actions' parameter texts: an action made by type
// id reads a text, writes the expected text, describes itself as expected
// and reads its own text back to the same text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"

struct ACTION_TEXT_CASE {
  int32_t type;
  const char* text;  // null: the defaults
  const char* written;
  const char* description;
};

// A new action of the type with the text read (none when null).
inline std::unique_ptr<ACTION_BASE> MakeAction(int32_t type, const char* params) {
  auto action = CreateAction(type, nullptr);
  if (action != nullptr && params != nullptr) action->ParseParams(params);
  return action;
}

inline void CheckTextCases(std::initializer_list<ACTION_TEXT_CASE> cases) {
  for (const ACTION_TEXT_CASE& c : cases) {
    SCOPED_TRACE(std::string(c.text != nullptr ? c.text : "(defaults)") + " -> " + c.written);
    auto action = MakeAction(c.type, c.text);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->FormatParams(), c.written);
    std::string line;
    action->Describe(line);
    EXPECT_EQ(line, c.description);
    EXPECT_EQ(MakeAction(c.type, c.written)->FormatParams(), c.written);
  }
}
