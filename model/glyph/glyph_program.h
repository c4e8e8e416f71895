// A glyph's stored visual hinting program (`ttProgram`) and the commands it
// holds. The basic interpreter reads the stored block into placeholders:
// each command's code and parameters and how many leading parameters are
// point indexes, enough for the operations that add, delete or renumber a
// glyph's points to keep the program's point references right without
// running it. The hinting engine derives its own interpreter and commands.
//
// The stored form: the command count; per command its code as one raw byte
// and its parameters; then a separator 0 and the zero point x and y. Every
// number is in the charstring integer encoding of BYTESTREAM; a byte below 32
// never starts a number, so a command may end early where the next code
// follows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/geometry/point.h"

class TTH_INTERPRETER;

// The command record shared by every command.
class TTH_COMMAND {
 public:
  uint16_t code = 0;
  int32_t paramCount = 0;
  // The parameters; the sixth is never one (program sorting keeps a
  // tie-break there).
  int32_t params[6] = {};

  virtual ~TTH_COMMAND() = default;
  // Stores the code and the parameter count; 0.
  virtual int32_t Init(int32_t newCode, int32_t count);
  // The command's effect at the interpreter's current size; nothing for a
  // placeholder (model/hinting/tth_commands.cpp).
  virtual void Apply(TTH_INTERPRETER& /*interpreter*/) {}
  // Drops stem claims that the link's length no longer supports.
  virtual void CheckParameters(TTH_INTERPRETER& /*interpreter*/) {}
  virtual int32_t IsReferencePoint(int32_t point) const;
  virtual int32_t IsMovedPoint(int32_t point) const;
  virtual int32_t IsHorizontal() const = 0;
  virtual int32_t IsVertical() const = 0;
  // Adds delta to each point parameter.
  virtual void ShiftPoints(int32_t delta) = 0;
};

// A command held as data: code, parameters, the number of leading point
// parameters and which parameter names a stem (-1 none).
class TTH_EMPTY_COMMAND : public TTH_COMMAND {
 public:
  int32_t pointCount = 0;
  int32_t stemParam = -1;

  int32_t IsHorizontal() const override { return 0; }
  int32_t IsVertical() const override { return 0; }
  void ShiftPoints(int32_t delta) override;

  // Point parameters at or above first grow by count.
  void OnPointsInserted(int32_t first, int32_t count);
  // 1 (the command must go) when a point parameter lies in [first, first +
  // count); otherwise the ones at or above first + count shrink by count: 0.
  int32_t OnPointsDeleted(int32_t first, int32_t count);
  // Each point parameter p becomes map[p] (map has entries entries); 1 as
  // soon as one maps to a negative entry or lies outside the map.
  int32_t RemapPoints(const int32_t* map, int32_t entries);
  // Point parameters equal to from become to.
  void ReplacePoint(int32_t from, int32_t to);
  // 1 when a point parameter equals the point.
  int32_t UsesPoint(int32_t point) const;
  // The stem parameter through the map of its direction (hmap for the y
  // links, codes 4 and 6; vmap for the x links, 3 and 5): a stem becomes
  // map[stem], or -2 (no stem, rounded) where the entry is -1, the map is
  // missing or the stem lies outside it. Negative stems stay.
  void RemapStem(const int32_t* hmap, int32_t hcount, const int32_t* vmap, int32_t vcount);
  // The zone of an align to a top (1) or bottom (2) zone through its map;
  // a negative entry, a missing map or a zone outside it turns the command
  // into an align y (code 8) with rounding 0.
  void RemapZone(const int32_t* topmap, int32_t topcount, const int32_t* bottommap,
                 int32_t bottomcount);
};

class TTH_BASIC_INTERPRETER {
 public:
  // The program in order; owned.
  std::vector<std::unique_ptr<TTH_COMMAND>> commands;
  // Origin shift of the points the full interpreter builds; 0, 0 here.
  SHORTPOINT zero_point;

  TTH_BASIC_INTERPRETER() = default;
  TTH_BASIC_INTERPRETER(const TTH_BASIC_INTERPRETER&) = delete;
  TTH_BASIC_INTERPRETER& operator=(const TTH_BASIC_INTERPRETER&) = delete;
  virtual ~TTH_BASIC_INTERPRETER() = default;

  // A placeholder of the code with its parameter and point counts; none for
  // a code without a command.
  virtual std::unique_ptr<TTH_COMMAND> NewCommand(int32_t code);

  // Appends the commands of a stored block, every point index increased by
  // shift. Codes without a command are skipped alone (their parameters are
  // taken as the next codes); an interpolation cut short gets rounding -1
  // where it stops, other parameters cut short read 0. Reading stops at the
  // end of the bytes whatever the count says. The stored zero point is read
  // and given up. Nothing happens without bytes.
  void ReadProgram(const uint8_t* bytes, int32_t length, int32_t shift);
  // A new[] block holding the commands, with its length; none and 0 when
  // there are no commands.
  uint8_t* WriteProgram(int32_t& length) const;
  void DeleteCommands() { commands.clear(); }

  // Command i as a placeholder; null when it is another kind of command.
  TTH_EMPTY_COMMAND* Placeholder(size_t i) const {
    return dynamic_cast<TTH_EMPTY_COMMAND*>(commands[i].get());
  }

  // The glyph's stored program rewritten through one edit of each
  // placeholder: edit answers 1 when a command can no longer stand, and then
  // the glyph keeps no program at all rather than one half renumbered.
  // Nothing without a stored program.
  template <typename Edit>
  static void Rewrite(std::unique_ptr<uint8_t[]>& bytes, int32_t& length, Edit edit);
};

template <typename Edit>
void TTH_BASIC_INTERPRETER::Rewrite(std::unique_ptr<uint8_t[]>& bytes, int32_t& length, Edit edit) {
  if (bytes == nullptr || length <= 0) return;
  TTH_BASIC_INTERPRETER program;
  program.ReadProgram(bytes.get(), length, 0);
  bool keep = true;
  for (size_t i = 0; i < program.commands.size() && keep; i++)
    if (edit(*program.Placeholder(i))) keep = false;
  bytes.reset();
  length = 0;
  if (keep) bytes.reset(program.WriteProgram(length));
}
