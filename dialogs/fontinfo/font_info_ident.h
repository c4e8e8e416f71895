// The Font Info page of identifiers: the TrueType unique ID record, the
// Type 1 unique ID and XUID, the vendor code with its registry link, and
// the creation date.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_numbers.h"
#include "dialogs/fontinfo/font_info_page.h"

class CTTO_Ident : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27336;
  enum : int32_t {
    kTtUid = 1221,
    kAutoUid = 1222,
    kUid = 1223,
    kXuid = 1224,
    kVendor = 1225,
    kDefault = 1962,
    kVendorName = 1963,
    kDate = 1915,
    kTime = 1916,
    kNow = 2013,
  };
  explicit CTTO_Ident(CWnd* parent) : CTTO_Core(kTemplate, parent) {}

  using VENDOR = CODED_NAME;
  std::vector<VENDOR> m_vendors;
  std::string m_uid, m_xuid, m_ttUid, m_vendor;
  int32_t m_default = 0;
  time_t m_date = 0, m_time = 0;
  // The vendor shown (-1 none) and the address its link opens.
  int32_t m_shownVendor = -1;
  std::string m_link;

  void FontToControls() override;
  void ControlsToFont() override;
  void BuildUniqueId();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnAutoUid();
  void OnNow();
  void OnVendorChosen();
  void OnVendorEdited();
  void OnLink();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowVendor(const std::string& code);
  int64_t shownWhen_ = 0;
};

// The registry page of a vendor code, the code percent-encoded.
std::string VendorPageAddress(const std::string& code);
