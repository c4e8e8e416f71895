// The envelope's parameter page: one of eight envelope shapes picked from a
// list of pictures, the force in percent and whether the result is
// randomized. The envelope tool of the glyph window shows the same page as
// a modal dialog (template 556) and reads the values after OK.
#pragma once

#include <cstdint>
#include <memory>

#include "actions/pages/ctr_core.h"
#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"

// The modal form's template.
inline constexpr UINT kEnvelopeDialogTemplate = 556;
// The envelope shapes the list offers.
inline constexpr int32_t kEnvelopeShapeCount = 8;

// A list box that shows each entry as a 40 x 40 picture cut from one
// black-and-white bitmap of 4 columns: picture i at column i mod 4, row
// i div 4. The entries' texts are never drawn.
class CEffectList : public CListBox {
 public:
  static constexpr int32_t kPictureSize = 40;
  CEffectList();
  void DrawItem(DRAWITEMSTRUCT* item) override;
  void MeasureItem(MEASUREITEMSTRUCT* item) override;

 private:
  struct BitmapDeleter {
    void operator()(HBITMAP__* bitmap) const { DeleteObject(bitmap); }
  };
  std::unique_ptr<HBITMAP__, BitmapDeleter> pictures_;
};

class CTR_Warp : public CTR_PAGE<PAGE_ENVELOPE> {
 public:
  // The action's page (template 551).
  explicit CTR_Warp(CWnd* parent) : CTR_Warp(551, parent) {}
  // The page of another template (the envelope tool's dialog, 556).
  CTR_Warp(UINT templateId, CWnd* parent) : CTR_PAGE(templateId, parent) { UseControl(1518, list_); }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // As a modal dialog only OK and Cancel close it (OK reads the controls
  // back); as a page, both are told to the host as any page does.
  void OnOK() override;
  void OnCancel() override;

 private:
  CEffectList list_;
};
