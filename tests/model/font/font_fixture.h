// Small fonts for the glyph-list tests: named glyphs with Unicode values,
// a name table of a few entries, and an observer that records its events.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/text/nametable.h"

namespace font_test {

inline GLYPH* MakeGlyph(const char* name, std::initializer_list<int32_t> codes = {}, int32_t masters = 1) {
  GLYPH* g = new GLYPH(masters);
  if (name != nullptr) g->SetName(name, 0);
  for (int32_t c : codes) g->AddUnicode(c);
  return g;
}

// Appends glyphs straight to the list, as a reader does.
inline void Fill(FONT& font, const std::vector<const char*>& names) {
  for (const char* n : names) {
    GLYPH* g = n != nullptr ? MakeGlyph(n) : nullptr;
    font.glyphs->Append(&g, 1);
  }
  font.InvalidateNameIndex();
}

inline std::string NameAt(const FONT& font, int32_t i) {
  const GLYPH* g = font.GetGlyph(i);
  return g == nullptr ? "<none>" : g->name == nullptr ? "<unnamed>" : g->name;
}

inline std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.GlyphCount(); i++) out.push_back(NameAt(font, i));
  return out;
}

inline std::vector<int32_t> Codes(const GLYPH* g) {
  std::vector<int32_t> out;
  if (g == nullptr) return out;
  const int32_t count = g->unicodeList != nullptr ? g->unicode : (g->unicode != 0 ? 1 : 0);
  for (int32_t i = 0; i < count; i++) out.push_back(g->GetUnicode(i));
  return out;
}

// The current name table for one test: A, B, eacute, space (two values), Euro.
class NameTableScope {
 public:
  NameTableScope() {
    const std::string text =
        "%%QUORVIN NAMETABLE\n0x0020 space\n0x0041 A\n0x0042 B\n0x00A0 space\n0x00E9 eacute\n"
        "0x0410 afii10017\n0x20AC Euro\n";
    table_.ReadText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    previous_ = CurrentNameTable();
    SetCurrentNameTable(&table_);
  }
  ~NameTableScope() { SetCurrentNameTable(previous_); }

 private:
  NAMETABLE table_;
  NAMETABLE* previous_ = nullptr;
};

// Records observer events; one recorder at a time.
struct EventLog {
  struct Event {
    int32_t kind, a, b;
  };
  std::vector<Event> events;
  static EventLog*& Current() {
    static EventLog* current = nullptr;
    return current;
  }
  static void Observe(int32_t event, FONT*, intptr_t value) {
    EventLog* log = Current();
    if (log == nullptr) return;
    if (event == FONT_EVENT_MOVED) {
      const int32_t* pair = reinterpret_cast<const int32_t*>(value);
      log->events.push_back({event, pair[0], pair[1]});
    } else {
      log->events.push_back({event, int32_t(value), 0});
    }
  }
  explicit EventLog(FONT& font) {
    Current() = this;
    font.observer = &EventLog::Observe;
  }
  ~EventLog() { Current() = nullptr; }
};

}  // namespace font_test
