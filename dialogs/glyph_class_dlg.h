// "Glyph Classes" (CGlyphClassDlg, template 27358): which of the font's
// class definitions hold one glyph. Classes move between "Available
// classes" and "Current glyph classes"; OK adds the glyph's name to the
// definitions it now belongs to and cuts it out of those it left.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"

class FONT;

constexpr UINT IDD_GLYPH_CLASSES = 27358;
constexpr int32_t IDC_CLASSES_AVAILABLE = 1976;
constexpr int32_t IDC_CLASSES_CURRENT = 1977;
constexpr int32_t IDC_CLASSES_ADD = 1975;
constexpr int32_t IDC_CLASSES_REMOVE = 1978;
constexpr int32_t IDC_CLASSES_RESET = 1979;

// Where the name stands as a whole member of a class definition (after its
// first ":"; members apart by apostrophes, commas, blanks, semicolons,
// colons, tabs and line ends), or npos.
size_t FindClassMember(const std::string& definition, const std::string& name);

class CGlyphClassDlg : public CDialog {
 public:
  explicit CGlyphClassDlg(CWnd* parent = nullptr);

  FONT* font = nullptr;  // not owned
  int32_t glyph = -1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnAdd();
  void OnRemove();
  void OnReset();
  void OnSelectionChange();
  // A double click selects the class in the classes panel.
  void OnAvailableDoubleClick() { ShowClassOf(IDC_CLASSES_AVAILABLE); }
  void OnCurrentDoubleClick() { ShowClassOf(IDC_CLASSES_CURRENT); }
  void ShowClassOf(int32_t listId);
  DECLARE_MESSAGE_MAP()

 private:
  void Move(int32_t from, int32_t to);
  void EnableButtons();

  std::string name_;
  bool changed_ = false;
  CQVButton add_;
  CQVButton remove_;
  CQVButton reset_;
};
