// The action factory, the prototype list, the parameter texts of every
// action and the page protocol.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/core/param_text.h"
#include "actions/geometric/geometric_actions.h"

namespace {

struct GroupCase {
  int32_t id;
  int32_t group;
  int32_t pageTemplate;
  const char* name;
};

// Ids outside 0..40 give null, including the extremes of int32.
TEST(ActionFactory, GivesNothingOutsideTheIds) {
  for (int32_t id : {-1, 41, 1000, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(CreateAction(id, nullptr), nullptr);
  }
}

// The table checks type, group, page template and name for a sample of ids; -1 marks an action
// without a page. The second loop asks every id for a non-empty name and description.
TEST(ActionFactory, EveryIdGivesItsOwnTypeGroupPageAndName) {
  const GroupCase cases[] = {
      {0, 0, 532, "Shift"},          {1, 0, 542, "Mirror"},
      {2, 0, 529, "Scale"},          {3, 0, 296, "Rotate"},
      {4, 0, 530, "Slant"},          {5, 1, 533, "Remove hints/guides"},
      {6, 1, -1, "Autohint"},        {11, 0, -1, "Decompose"},
      {17, 0, -1, "Remove overlap"}, {18, 2, 534, "Set width"},
      {21, 2, 547, "Autospacing"},   {22, 3, 536, "Bold/Outline"},
      {25, 3, 541, "3D Extrusion"},  {29, 3, 551, "Envelope"},
      {31, 0, 27284, "Optimize"},    {33, 2, 27310, "Adjust metrics"},
      {37, 3, 27449, "Add Nodes"},   {39, 1, -1, "Reassign zones"},
      {40, 0, 27473, "Clean Up"},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.id);
    auto action = CreateAction(c.id, nullptr);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->type, c.id);
    EXPECT_EQ(action->group, c.group);
    EXPECT_EQ(action->pageTemplate, c.pageTemplate);
    EXPECT_EQ(action->name, c.name);
  }
  for (int32_t id = 0; id < kActionTypeCount; ++id) {
    SCOPED_TRACE(id);
    auto action = CreateAction(id, nullptr);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->type, id);
    EXPECT_FALSE(action->name.empty());
    EXPECT_FALSE(action->description.empty());
  }
  // The description can differ from the name, as id 40's does.
  EXPECT_EQ(CreateAction(40, nullptr)->description, "Clean Up Paths");
}

// Destroying the prototypes first gives a known empty state, with no current name at index -1.
// Index 2 names "Scale", the prototype with id 2. The state is reset at the end so that later
// tests start empty.
TEST(ActionPrototypes, HoldOneActionPerIdInOrder) {
  DestroyActionPrototypes();
  EXPECT_EQ(ActionPrototypeCount(), 0);
  CurrentActionIndex() = -1;
  EXPECT_EQ(GetCurrentActionName(), "");
  CreateActionPrototypes();
  ASSERT_EQ(ActionPrototypeCount(), 41);
  for (int32_t id = 0; id < 41; ++id) EXPECT_EQ(ActionPrototype(id)->type, id);
  EXPECT_EQ(ActionPrototype(41), nullptr);
  CurrentActionIndex() = 2;
  EXPECT_EQ(GetCurrentActionName(), "Scale");
  CurrentActionIndex() = -1;
  DestroyActionPrototypes();
}

// Every action's text read back into a fresh action writes the same text;
// a text without numbers changes nothing.
TEST(ActionParams, EveryActionReadsItsOwnTextAndIgnoresNoNumbers) {
  // Every default text has single spaces and no space at either end, and parsing it back into a
  // fresh action writes it again unchanged.
  for (int32_t id = 0; id < kActionTypeCount; ++id) {
    SCOPED_TRACE(id);
    auto written = CreateAction(id, nullptr);
    const std::string text = written->FormatParams();
    EXPECT_EQ(text.find("  "), std::string::npos);
    if (!text.empty()) {
      EXPECT_NE(text.front(), ' ');
      EXPECT_NE(text.back(), ' ');
    }
    auto read = CreateAction(id, nullptr);
    read->ParseParams(text.c_str());
    EXPECT_EQ(read->FormatParams(), text);
    // (Letters a to f are digits to the actions whose first field is
    // hexadecimal: the letters here are none of them.)
    for (const char* junk : {"", "   ", "xyz", "x 1 2 3", "-", "."}) {
      // Texts without numbers leave the parsed parameters as they were.
      SCOPED_TRACE(junk);
      read->ParseParams(junk);
      EXPECT_EQ(read->FormatParams(), text);
    }
  }
}

struct TextCase {
  int32_t id;
  const char* text;      // read into a fresh action
  const char* written;   // what it then writes
};

// Shift clamps to ±16000, truncates floats, reads NaN as 0 and infinity as the limit, and refuses
// a text of one field. Scale refuses fewer than three fields, rounds factors to three decimals,
// clamps them to ±1000 and caps the fourth field at 2. Rotate takes exactly five fields: a centre
// mode other than 3 writes the point as 0 0, and mode 3 keeps it clamped to ±16000.
TEST(ActionParams, TextsAreReadByTheirFormatsWithFallbacksAndLimits) {
  const TextCase cases[] = {
      // Defaults.
      {0, nullptr, "0 0 0"},
      {1, nullptr, "1 0 0"},
      {2, nullptr, "0.8 1 1 0 1"},
      {3, nullptr, "15.00 1 0 0 0"},
      {4, nullptr, "12.00 0 0"},
      // Shift: floats truncated, the mask field optional, limits held.
      {0, " 10.9 -20.9 1", "10 -20 1"},
      {0, "10 -20", "10 -20 0"},
      {0, "99999 -1e30 2", "16000 -16000 2"},
      {0, "nan inf", "0 16000 0"},
      {0, "7", "0 0 0"},
      // Mirror: integers; the third field optional.
      {1, "0 1 1", "0 1 1"},
      {1, "0 1", "0 1 0"},
      {1, "1.5 1 1", "1 0 0"},  // "1" then ".5" is no integer: one field, refused
      // Scale: the text holds factors; each rounded to three decimals.
      {2, "120 80 1 1 0", "120 80 1 1 0"},
      {2, "0.12345 2 0", "0.123 2 0 0 0"},
      {2, "1.5 1.5 0 2", "1.5 1.5 0 2 0"},
      {2, "5000 -5000 1 9 1", "1000 -1000 1 2 1"},
      {2, "1 1", "0.8 1 1 0 1"},
      // Rotate: exactly five fields, degrees.
      {3, "15.00 1 3 100 200", "15.00 1 3 100 200"},
      {3, "30 0 2 100 200", "30.00 0 2 0 0"},
      {3, "30 0 3 100", "15.00 1 0 0 0"},
      {3, "1e9 1 3 20000 -20000", "1000.00 1 3 16000 -16000"},
      // Slant: the centre optional.
      {4, "20 1 1", "20.00 1 1"},
      {4, "-5.5 0", "-5.50 0 0"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + (c.text ? c.text : "(none)"));
    auto action = CreateAction(c.id, nullptr);
    if (c.text != nullptr) action->ParseParams(c.text);
    EXPECT_EQ(action->FormatParams(), c.written);
  }
}

// Fields missing from a later text fall back to 0, not to the values an earlier text set.
TEST(ActionParams, AShorterTextResetsTheFieldsItLacks) {
  auto shift = CreateAction(kActionShift, nullptr);
  shift->ParseParams("1 2 1");
  shift->ParseParams("3 4");
  EXPECT_EQ(shift->FormatParams(), "3 4 0");
  auto scale = CreateAction(kActionScale, nullptr);
  scale->ParseParams("2 2 1 2 1");
  scale->ParseParams("3 3 0");
  EXPECT_EQ(scale->FormatParams(), "3 3 0 0 0");
}

struct DescribeCase {
  int32_t id;
  const char* text;
  const char* line;
};

// Each line is the name with the parameters. Shift adds M for a mask of 1. Mirror's brackets
// follow its first two fields. In these Scale cases the factors print as percentages; a third
// field of 1 adds H, a fourth field of 0, 1 or 2 adds Z, C or A, and a fifth field of 1 adds M.
// Rotate shows CW for a second field of 1 and its point for centre mode 3. Slant shows R or L with
// no space before the centre letter.
TEST(ActionDescribe, LinesShowTheParameters) {
  const DescribeCase cases[] = {
      {0, "10 -20 0", "Shift (10, -20)"},
      {0, "10 -20 1", "Shift (10, -20) M"},
      {1, "1 0 0", "Mirror [H]"},
      {1, "1 1 1", "Mirror [HV] M"},
      {1, "0 0 1", "Mirror"},
      {2, "0.8 1 1 0 1", "Scale (80.00, 100.00) HMZ"},
      {2, "2 2 0 1 0", "Scale (200.00, 200.00) C"},
      {2, "1 1 0 2 1", "Scale (100.00, 100.00) MA"},
      {3, "15.00 1 0 0 0", "Rotate (15.00\xB0 CW) Z"},
      {3, "45 0 3 100 -200", "Rotate (45.00\xB0 CCW) [100, -200]"},
      {3, "45 0 1 0 0", "Rotate (45.00\xB0 CCW) C"},
      {4, "12 0 0", "Slant (12.00\xB0 R)Z"},
      {4, "12 1 2", "Slant (12.00\xB0 L)A"},
  };
  for (const DescribeCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto action = CreateAction(c.id, nullptr);
    action->ParseParams(c.text);
    std::string line;
    action->Describe(line);
    EXPECT_EQ(line, c.line);
  }
  std::string plain;
  CreateAction(kActionOverlap, nullptr)->Describe(plain);
  EXPECT_EQ(plain, "Remove overlap");
}

// The page factory the tests install: pages that are values only, no
// windows; Open succeeds unless the test says otherwise.
int pagesMade = 0;
// Read by the test pages' Open and set back to true by the fixture.
bool openSucceeds = true;

// A page whose Open neither makes nor touches a window; it succeeds or fails as openSucceeds says.
template <typename V>
class TestPage : public ACTION_PAGE_OF<V> {
 public:
  bool Open(CWnd*) override { return openSucceeds; }
};

// Counts every call, including those it refuses; only the five geometric page templates give a
// page.
std::unique_ptr<ACTION_PAGE> TestPages(int32_t templateId, CWnd*) {
  ++pagesMade;
  switch (templateId) {
    case 532: return std::make_unique<TestPage<PAGE_SHIFT>>();
    case 542: return std::make_unique<TestPage<PAGE_MIRROR>>();
    case 529: return std::make_unique<TestPage<PAGE_SCALE>>();
    case 296: return std::make_unique<TestPage<PAGE_ROTATE>>();
    case 530: return std::make_unique<TestPage<PAGE_SLANT>>();
    default: return nullptr;
  }
}

// Installs the test factory and resets both globals before each test. Removing the factory
// afterwards stops later tests from getting pages.
struct PageTest : ::testing::Test {
  void SetUp() override {
    SetActionPageFactory(TestPages);
    pagesMade = 0;
    openSucceeds = true;
  }
  void TearDown() override { SetActionPageFactory(nullptr); }
  // Any non-null owner will do: the test pages never touch it.
  CWnd* owner = reinterpret_cast<CWnd*>(uintptr_t(16));
};

// An action with no page template, or one with no owner, never calls the factory. A second
// ShowPage while a page is open makes no new page, and a second HidePage does nothing. A failed
// Open leaves no page, and neither does a template the factory refuses.
TEST_F(PageTest, ShowPageNeedsAPageTemplateAndAnOwnerAndMakesOnePage) {
  auto overlap = CreateAction(kActionOverlap, owner);
  overlap->ShowPage();
  EXPECT_EQ(overlap->page, nullptr);
  auto ownerless = CreateAction(kActionShift, nullptr);
  ownerless->ShowPage();
  EXPECT_EQ(ownerless->page, nullptr);
  EXPECT_EQ(pagesMade, 0);

  auto shift = CreateAction(kActionShift, owner);
  shift->ShowPage();
  shift->ShowPage();
  EXPECT_NE(shift->page, nullptr);
  EXPECT_EQ(pagesMade, 1);
  shift->HidePage();
  EXPECT_EQ(shift->page, nullptr);
  shift->HidePage();  // nothing to hide

  openSucceeds = false;
  shift->ShowPage();
  EXPECT_EQ(shift->page, nullptr);
  // A page the factory does not know is not shown either.
  auto bold = CreateAction(kActionBold, owner);
  bold->ShowPage();
  EXPECT_EQ(bold->page, nullptr);
}

// Pages start from the parsed parameters, and out-of-range page values come back clamped. The
// Shift page's 20000 appears as 16000 in Describe, and HidePage writes dx 7 back to the action.
TEST_F(PageTest, PagesAreFilledFromTheParametersAndReadBackWithinLimits) {
  auto shift = std::unique_ptr<ACTION_SHIFT>(static_cast<ACTION_SHIFT*>(CreateAction(0, owner).release()));
  shift->ParseParams("5 -6 1");
  shift->ShowPage();
  auto* values = &static_cast<TestPage<PAGE_SHIFT>*>(shift->page.get())->values;
  EXPECT_EQ(values->dx, 5);
  EXPECT_EQ(values->dy, -6);
  EXPECT_EQ(values->shiftMask, 1);
  values->dx = 20000;
  values->dy = -20000;
  // The description reads the page first.
  std::string line;
  shift->Describe(line);
  EXPECT_EQ(line, "Shift (16000, -16000) M");
  values->dx = 7;
  shift->HidePage();
  EXPECT_EQ(shift->dx, 7);

  auto scale = CreateAction(kActionScale, owner);
  scale->ShowPage();
  auto* sv = &static_cast<TestPage<PAGE_SCALE>*>(scale->page.get())->values;
  // The page shows Scale's factors as percentages: factor 0.8 appears as 80.
  EXPECT_DOUBLE_EQ(sv->scaleX, 80.0);
  EXPECT_DOUBLE_EQ(sv->scaleY, 100.0);
  EXPECT_EQ(sv->proportional, 0);
  sv->scaleX = 150.0004;
  sv->scaleY = 3.0;
  sv->proportional = 1;
  sv->center = 7;
  scale->HidePage();
  // With proportional set, Y follows X: 150.0004 % becomes a factor of 1.5 for both, and centre 7
  // is capped to 2.
  EXPECT_EQ(scale->FormatParams(), "1.5 1.5 1 2 1");
  scale->ShowPage();
  sv = &static_cast<TestPage<PAGE_SCALE>*>(scale->page.get())->values;
  EXPECT_EQ(sv->proportional, 1);
  sv->proportional = 0;
  sv->scaleX = 1e12;
  sv->scaleY = -50;
  scale->HidePage();
  // The factor is clamped to 1000, and -50 % becomes -0.5. The centre 2 and mask 1 remain from
  // before.
  EXPECT_EQ(scale->FormatParams(), "1000 -0.5 1 2 1");

  auto rotate = CreateAction(kActionRotate, owner);
  rotate->ShowPage();
  auto* rv = &static_cast<TestPage<PAGE_ROTATE>*>(rotate->page.get())->values;
  EXPECT_NEAR(rv->angle, 15.0, 1e-9);
  // The page's sense is the reverse of the text's second field: text 1 shows 0 here, and page 1
  // writes 0 below.
  EXPECT_EQ(rv->sense, 0);
  rv->angle = -2000;
  rv->sense = 1;
  rv->center = 3;
  rv->x = 17000;
  rv->y = -3;
  rotate->HidePage();
  // The angle is clamped to -1000 and x to 16000, while y stays at -3.
  EXPECT_EQ(rotate->FormatParams(), "-1000.00 0 3 16000 -3");

  auto slant = CreateAction(kActionSlant, owner);
  slant->ShowPage();
  auto* lv = &static_cast<TestPage<PAGE_SLANT>*>(slant->page.get())->values;
  lv->angle = 30;
  // Sides other than 1 write 0.
  lv->side = -1;  // none chosen: to the right
  lv->center = 1;
  slant->HidePage();
  EXPECT_EQ(slant->FormatParams(), "30.00 0 1");
}

struct ScanCase {
  const char* text;
  const char* kinds;
  int32_t converted;
  double first;
};

// Each letter of kinds reads one field: f a float, d a decimal int and x a hexadecimal int.
// Scanning stops at the first field that fails, and the count of fields read is returned. Ints
// saturate at the int32 limits, except that eight hex digits wrap: FFFFFFFF reads as -1. Floats
// saturate at the largest float and underflow to 0.
TEST(ParamText, ScanningFollowsTheFieldsAndSaturates) {
  const ScanCase cases[] = {
      {" 1.5 2", "ff", 2, 1.5},       {"+3 -4", "dd", 2, 3},
      {"0007", "d", 1, 7},            {"0002", "x", 1, 2},
      {"1A2B", "x", 1, 0x1A2B},       {"FFFFFFFF", "x", 1, -1},
      {"99999999999", "d", 1, 2147483647}, {"-99999999999", "d", 1, -2147483648.0},
      {"1e400", "f", 1, 3.4028234663852886e38}, {"1e-400", "f", 1, 0.0},
      {"--1", "f", 0, 0},             {"1,5", "ff", 1, 1},
      {"\t\n 8", "d", 1, 8},          {"", "f", 0, 0},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.text);
    SCANNED_FIELD f[4];
    ASSERT_EQ(ScanFields(c.text, c.kinds, f), c.converted);
    if (c.converted > 0) {
      const double got = c.kinds[0] == 'f' ? f[0].f : double(f[0].i);
      EXPECT_DOUBLE_EQ(got, c.first);
    }
  }
  // NaN truncates to 0, and out-of-range values go to the type's limits.
  EXPECT_EQ(TruncToInt(std::nan("")), 0);
  EXPECT_EQ(TruncToInt(-1e300), INT32_MIN);
  EXPECT_EQ(TruncToInt16(40000.7), 32767);
  // FormatFields fills a printf-style format from the list in order; -0.005 prints as -0.01 under
  // %.2f.
  EXPECT_EQ(FormatFields("%04X|%.6g|%.2f|%d%%", {0x2A, 0.1 + 0.2, -0.005, -3}), "002A|0.3|-0.01|-3%");
}

}  // namespace
