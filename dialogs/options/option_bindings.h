// The binding table of the Options dialog: for every control of a page that
// edits an option, the page, the control, the option's key, how the value
// moves between the record and the control, and the range the field takes.
// The pages move their values through this table only, and the tests read
// the same rows, so no key is bound twice or left out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/options/options.h"

// The kind of control a row binds.
enum class BindControl : uint8_t {
  Check,     // check box, 0 or 1
  Number,    // whole-number field (arithmetic allowed), refused outside lo..hi
  Text,      // text field
  Escaped,   // text field; the option holds the escaped form of the text
  DropList,  // drop-down list, the selected index
  FontList,  // installed-font list: the family chosen (a text)
  FontChoice,  // a font shown in a read-only field, chosen by its button
  Radio,     // a group of radio buttons (the first one's id), the checked index
  Color,     // a colour button, the colour 0x00BBGGRR
  TreeItem,  // a check item of the page's option tree (the id is its text's)
  ListItem,  // an entry of the page's check list (the id is its text's)
  Scroll,    // a scroll bar's position (the page's own)
};

// Row ids from here up name a member of the page, not a control (a value
// the page keeps beside a control that shows another).
constexpr int32_t kBindMember = 0x10000;

// How the option's value becomes the control's and back.
enum class BindConversion : uint8_t {
  Plain,         // as it is
  Bit,           // a check box for `bit` of the option
  Inverted,      // a check box showing the option's opposite
  PercentX10,    // shown in whole percent, stored in tenths
  IndexPlusOne,  // list index 0 stores 1
  WordBit,       // `bit` of a word the page builds from its rows alone
  WordAnyBit,    // the same, shown checked while the word is not 0
  InvertedBit,   // a check box checked while `bit` is clear
  EqualsOne,     // checked when the option is 1; stores 1 or 0
  HighFlag,      // `bit` above a colour's 24 bits; the other high bits cleared
  Low24,         // a colour in the low 24 bits; the bits above kept
  LowByte,       // a number in the low 8 bits; the bits above kept
  Special,       // the page's own code moves it (the row still names it)
};

struct OPTION_BINDING {
  int32_t page;  // the page id
  int32_t control;
  const char* key;
  BindControl kind;
  BindConversion conversion;
  uint32_t bit;          // Bit: the mask
  int32_t lo, hi;        // Number: what the field accepts
  int32_t clampLo, clampHi;  // the value stored is brought into this range
  uint32_t nameId;       // Number: the field's name in the refusal message
};

const std::vector<OPTION_BINDING>& OptionBindings();
// The rows of one page, in table order.
std::vector<const OPTION_BINDING*> PageBindings(int32_t page);

// The integer value of an integer option (any width), and its store; false
// for a key that is no integer option.
bool ReadIntOption(OPTIONS& options, const char* key, int64_t* value);
bool WriteIntOption(OPTIONS& options, const char* key, int64_t value);
// The text of a text option, and its store (cut to the field's size).
bool ReadTextOption(OPTIONS& options, const char* key, std::string* text);
bool WriteTextOption(OPTIONS& options, const char* key, const std::string& text);

// A row's value as the control shows it, from the record (check boxes, lists
// and numbers), and the record's value from the control's.
int32_t OptionToControl(const OPTION_BINDING& row, OPTIONS& options);
void ControlToOption(const OPTION_BINDING& row, OPTIONS& options, int32_t value);
// The same for text rows (Escaped: Windows-1252 text shown, escaped stored).
std::string OptionToText(const OPTION_BINDING& row, OPTIONS& options);
void TextToOption(const OPTION_BINDING& row, OPTIONS& options, const std::string& text);
