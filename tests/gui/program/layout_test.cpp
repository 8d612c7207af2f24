// Every text of the program's dialogs fits its control at the fonts in use: static texts,
// button captions, check box labels and radio list items, with the texts the templates
// give and the widest the program sets at run time. A text that does not fit is either a
// fault, or named below as cut by the page's own layout (no room on the page to widen
// the control).
//
// The message box's template (1111) is left out: the box sizes its controls to the
// message when it opens. Edit fields are left out: they scroll their text.
//
// No control stands over another unless a group box holds it, and the labels that size
// their font to their text are read off the screen with their widest texts: the text
// whole inside its label, centred in its height, and nothing else painted over it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/pages/dealmenu/page_deal_menu.h"
#include "app/viewer/deal_viewer.h"
#include "mfcctrls/controls/fitting_fonts.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "mfcctrls/foobutton/foobutton.h"
#include "platform/display/headless.h"
#include "platform/kits/html_render.h"
#include "platform/kits/xhtml_static.h"
#include "scenario_steps.h"
#include "support/shortened_line.h"

namespace program_test {
namespace {

// The program's dialogs as it builds them at start: the main dialog, its pages and the
// deal viewers inside two of them.
const In kDialogs[] = {IDD_MAIN_DIALOG,   IDD_PAGE_PARAMETERS, IDD_PAGE_CARD_DISTRIBUTION, IDD_PAGE_DEAL_MENU,
                       IDD_PAGE_SPLIT,    IDD_PAGE_SERVICE,    IDD_PAGE_ABOUT,             IDD_PAGE_START,
                       kCardsViewer,      kDealViewer};

UINT TemplateOf(const In& where) { return where.inner ? where.inner : where.page; }

// The texts the program puts into a control at run time, at their widest (three-digit
// counts where the fields take three digits, the full range of a 32-bit counter, a suit
// of all thirteen cards). The deal file's path (1110 of the deal menu) is as long as the
// operator's folders make it: a long one must still show the file's whole name.
const std::map<std::pair<UINT, int>, std::vector<std::string>> kProgramTexts = {
    {{IDD_PAGE_DEAL_MENU, IDC_DEAL_FILE_NAME},
     {"/home/club/Documents/Bridge club/Tournaments/2024 spring season/Tuesday evening pairs/Smith & Jones week 12.bri"}},
    {{IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_FILE_INFO}, {"File contains 99999 deals", "Format error in file"}},
    {{IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION}, {"A total of 998001 deal(s)", "Format error in file", "--"}},
    {{IDD_PAGE_DEAL_MENU, IDC_DEAL_LARGE_1}, {"Just dealt"}},
    {{IDD_PAGE_DEAL_MENU, IDC_DEAL_LARGE_2}, {"DEAL --", "Deal #999/999", "Deal #9999/9999"}},
    {{IDD_PAGE_DEAL_MENU, IDC_DEAL_LARGE_3}, {"COPY --", "Copy #999/999"}},
    {{IDD_PAGE_DEAL_MENU, IDC_DEAL_START}, {"Start", "Next"}},
    {{IDD_PAGE_SPLIT, IDC_SPLIT_START}, {"Restart split", "Start split"}},
    {{IDD_PAGE_SERVICE, IDC_SERVICE_LIFE_COUNT}, {"4294967295", "--"}},
    {{IDD_PAGE_SERVICE, IDC_SERVICE_SINCE_SERVICE_COUNT}, {"4294967295", "--"}},
    {{IDD_DEAL_VIEWER, IDC_VIEWER_TITLE}, {"Next deal"}},
    {{IDD_DEAL_VIEWER, IDC_VIEWER_TEXT_1}, {"Deal #999/999", "Deal #9999/9999", "Deal # 99999", "--"}},
    {{IDD_DEAL_VIEWER, IDC_VIEWER_TEXT_2}, {"Copy #999/999", "of 99999", "--"}},
    {{IDD_DEAL_VIEWER, IDC_VIEWER_TEXT_3}, {"Offset 9999", "(99999-199997)", "--"}},
};
// Controls that take one of these texts, by their first id and count.
struct TextRange {
  UINT dialog;
  int first;
  int count;
  std::vector<std::string> texts;
};
const TextRange kProgramTextRanges[] = {
    {IDD_PAGE_DEAL_MENU, IDC_DEAL_GRID_3_FIRST, 16, {"AKQJT98765432", "--"}},  // the just-dealt grid, 1120 to 1135
    {IDD_PAGE_DEAL_MENU, IDC_DEAL_HEADER_1, 1, {"N", "--"}},
    {IDD_PAGE_DEAL_MENU, IDC_DEAL_HEADER_2, 1, {"E", "--"}},
    {IDD_PAGE_DEAL_MENU, IDC_DEAL_HEADER_3, 1, {"W", "--"}},
    {IDD_PAGE_DEAL_MENU, IDC_DEAL_HEADER_4, 1, {"S", "--"}},
    {IDD_PAGE_SPLIT, IDC_SPLIT_POCKET_1, 4, {"REMOVE"}},
    {IDD_DEAL_VIEWER, IDC_VIEWER_NORTH_FIRST, 4, {"AKQJT98765432", "--"}},
    {IDD_DEAL_VIEWER, IDC_VIEWER_EAST_FIRST, 4, {"AKQJT98765432", "--"}},
    {IDD_DEAL_VIEWER, IDC_VIEWER_SOUTH_FIRST, 4, {"AKQJT98765432", "--"}},
    {IDD_DEAL_VIEWER, IDC_VIEWER_WEST_FIRST, 4, {"AKQJT98765432", "--"}},
};

// The deal menu's large labels choose their own size to fit (the test picks it as the
// page does).
bool IsLargeLabel(UINT dialog, int id) {
  return dialog == IDD_PAGE_DEAL_MENU && (id == IDC_DEAL_LARGE_1 || id == IDC_DEAL_LARGE_2 || id == IDC_DEAL_LARGE_3);
}

// The deal viewer's centre texts, which the viewer itself fits; null for other controls.
CDealViewer* CentreTextViewer(UINT dialog, HWND control) {
  const int id = GetDlgCtrlID(control);
  if (dialog != IDD_DEAL_VIEWER ||
      (id != IDC_VIEWER_TITLE && id != IDC_VIEWER_TEXT_1 && id != IDC_VIEWER_TEXT_2 && id != IDC_VIEWER_TEXT_3))
    return nullptr;
  return dynamic_cast<CDealViewer*>(CWnd::FromHandlePermanent(GetParent(control)));
}

// Sets one centre text through the viewer, as its hosts do: all four at once.
void SetCentreText(CDealViewer& viewer, int id, const std::string& text) {
  constexpr int kOrder[] = {IDC_VIEWER_TEXT_1, IDC_VIEWER_TEXT_2, IDC_VIEWER_TEXT_3, IDC_VIEWER_TITLE};
  CString texts[4];
  for (int i = 0; i < 4; ++i) viewer.GetDlgItemText(kOrder[i], texts[i]);
  for (int i = 0; i < 4; ++i)
    if (kOrder[i] == id) texts[i] = text.c_str();
  viewer.SetTexts(texts[0], texts[1], texts[2], texts[3]);
}

// Whether the control sizes its font to its text: a large label or a centre text.
bool IsFittedLabel(UINT dialog, HWND control) {
  return IsLargeLabel(dialog, GetDlgCtrlID(control)) || CentreTextViewer(dialog, control) != nullptr;
}

// Shows text on a fitted label as its page does: through the viewer, or in the size the
// deal menu picks for its large labels.
void SetFittedText(UINT dialog, HWND control, const std::string& text) {
  if (CDealViewer* viewer = CentreTextViewer(dialog, control)) {
    SetCentreText(*viewer, GetDlgCtrlID(control), text);
    return;
  }
  static CFittingFonts fonts("Verdana", Page_DealMenu::kLargeLabelTenths, Page_DealMenu::kLargeLabelSmallestTenths);
  fonts.SetText(*CWnd::FromHandle(control), text.c_str());
}

std::vector<std::string> ProgramTexts(UINT dialog, int id) {
  std::vector<std::string> texts;
  if (auto it = kProgramTexts.find({dialog, id}); it != kProgramTexts.end()) texts = it->second;
  for (const TextRange& range : kProgramTextRanges)
    if (range.dialog == dialog && id >= range.first && id < range.first + range.count)
      texts.insert(texts.end(), range.texts.begin(), range.texts.end());
  return texts;
}

// A text that does not fit: where, what, and the size it needs against the room it has.
struct Cut {
  UINT dialog;
  int id;
  std::string text;
  SIZE needed;
  SIZE room;
};

// Cut by the page's own layout: the control stands where the page leaves it no more room.
const std::set<std::tuple<UINT, int, std::string>> kCutByLayout = {
    // The deal-order list reaches the column of tool fields and still shows only
    // "D1,D1,D1....D2,D" and "D1,D2,D3....D1,D": enough to tell the two apart.
    {IDD_PAGE_PARAMETERS, IDC_PARAM_DEAL_ORDER, "D1,D1,D1....D2,D2,D2"},
    {IDD_PAGE_PARAMETERS, IDC_PARAM_DEAL_ORDER, "D1,D2,D3....D1,D2,D3"},
};

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

std::string TextOf(HWND hwnd) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

HFONT FontOf(HWND hwnd) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The text's extent in the control's font: on one line, or wrapped between words at width.
SIZE Extent(HWND control, const std::string& text, UINT format, int width = 0) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, FontOf(control));
  RECT r{0, 0, width, 0};
  DrawTextA(dc, text.c_str(), -1, &r, format | DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

bool Within(SIZE needed, SIZE room) { return needed.cx <= room.cx && needed.cy <= room.cy; }

// Checks every text a control shows against the room its painting gives that text.
class LayoutCheck {
 public:
  std::vector<Cut> cuts;
  int checked = 0;

  void Dialog(HWND dialog, UINT id) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (dynamic_cast<CZvGenericChildDialog*>(CWnd::FromHandlePermanent(child))) continue;  // checked on its own
      if (!(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;  // placeholders
      Control(id, child);
    }
  }

 private:
  void Control(UINT dialog, HWND control) {
    const int id = GetDlgCtrlID(control);
    std::vector<std::string> texts = ProgramTexts(dialog, id);
    texts.push_back(TextOf(control));
    const std::string cls = ClassOf(control);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    RECT client;
    GetClientRect(control, &client);
    const SIZE size{client.right, client.bottom};
    if (cls == "ListBox") {
      RadioItems(dialog, control, size);
      return;
    }
    CWnd* object = CWnd::FromHandlePermanent(control);
    for (const std::string& text : texts) {
      if (text.empty()) continue;
      if (IsFittedLabel(dialog, control)) {
        // As the page shows it: the size it picks, then the text in that font.
        SetFittedText(dialog, control, text);
        StaticText(dialog, id, control, style, text, size);
      } else if (auto* html = dynamic_cast<CXHTMLStatic*>(object)) {
        Html(dialog, id, *html, size);
      } else if (dynamic_cast<FooButton*>(object)) {
        // Drawn centred inside its two-pixel frame, on one line.
        Check(dialog, id, text, Extent(control, text, DT_SINGLELINE), SIZE{size.cx - 6, size.cy - 4});
      } else if (cls == "Static") {
        StaticText(dialog, id, control, style, text, size);
      } else if (cls == "Button") {
        ButtonText(dialog, id, control, style, text, size);
      }
    }
  }

  void Check(UINT dialog, int id, const std::string& text, SIZE needed, SIZE room) {
    ++checked;
    if (!Within(needed, room)) cuts.push_back(Cut{dialog, id, text, needed, room});
  }

  void StaticText(UINT dialog, int id, HWND control, DWORD style, const std::string& text, SIZE size) {
    const DWORD kind = style & SS_TYPEMASK;
    const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    const bool one_line = kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE || (style & (SS_CENTERIMAGE | SS_ELLIPSISMASK));
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && !one_line) return;  // images, frames
    if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) {
      PathText(dialog, id, control, prefix, text, size);
      return;
    }
    // Wrapped, a word longer than the width sticks out; the lines must fit the height.
    SIZE needed = one_line ? Extent(control, text, DT_SINGLELINE | prefix)
                           : Extent(control, text, DT_WORDBREAK | prefix, size.cx);
    Check(dialog, id, text, needed, size);
  }

  // A path gives way in its middle: what shows must fit, and end in the file's name as it
  // is (a '&' in it is no mnemonic).
  void PathText(UINT dialog, int id, HWND control, UINT prefix, const std::string& text, SIZE size) {
    const std::string shown = test_support::ShortenedLine(control, FontOf(control), text, size.cx, DT_PATH_ELLIPSIS | prefix);
    const std::string name = text.substr(text.find_last_of('/') + 1);
    const bool name_as_is =
        Extent(control, name, DT_SINGLELINE | prefix).cx == Extent(control, name, DT_SINGLELINE | DT_NOPREFIX).cx;
    ++checked;
    const SIZE needed = Extent(control, shown, DT_SINGLELINE | prefix);
    if (!Within(needed, size) || !shown.ends_with(name) || !name_as_is)
      cuts.push_back(Cut{dialog, id, text + " shown as \"" + shown + "\"", needed, size});
  }

  void ButtonText(UINT dialog, int id, HWND control, DWORD style, const std::string& text, SIZE size) {
    const DWORD kind = style & BS_TYPEMASK;
    const bool multi = (style & BS_MULTILINE) != 0;
    switch (kind) {
      case BS_PUSHBUTTON:
      case BS_DEFPUSHBUTTON: {
        // Inside the frame: 4 pixels at the sides, 3 above and below (one more each for
        // the default button's outline).
        const int extra = kind == BS_DEFPUSHBUTTON ? 2 : 0;
        SIZE room{size.cx - 8 - extra, size.cy - 6 - extra};
        Check(dialog, id, text, multi ? Extent(control, text, DT_WORDBREAK, room.cx) : Extent(control, text, DT_SINGLELINE),
              room);
        break;
      }
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: {
        // Beside the 13-pixel box and a 4-pixel gap.
        SIZE room{size.cx - 17, size.cy};
        Check(dialog, id, text, multi ? Extent(control, text, DT_WORDBREAK, room.cx) : Extent(control, text, DT_SINGLELINE),
              room);
        break;
      }
      case BS_GROUPBOX:
        // On the frame's top edge, 8 pixels in from either side.
        Check(dialog, id, text, Extent(control, text, DT_SINGLELINE), SIZE{size.cx - 16, size.cy});
        break;
      default: break;
    }
  }

  // Items of a radio list: each beside its radio mark, which is as wide as an item is
  // high; all items within the list's height.
  void RadioItems(UINT dialog, HWND list, SIZE size) {
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const int id = GetDlgCtrlID(list);
    for (int i = 0; i < count; ++i) {
      const auto* text = reinterpret_cast<const char*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      if (!text) continue;
      SIZE needed = Extent(list, text, DT_SINGLELINE);
      Check(dialog, id, text, needed, SIZE{size.cx - height, height});
    }
    Check(dialog, id, "(all items)", SIZE{0, count * height}, size);
  }

  void Html(UINT dialog, int id, CXHTMLStatic& html, SIZE size) {
    HWND control = html.GetSafeHwnd();
    HDC dc = GetDC(control);
    platform::kits::HtmlFonts fonts(FontOf(control));
    const platform::kits::HtmlLayout layout = platform::kits::LayoutHtml(dc, fonts, html.GetRuns(), size.cx);
    ReleaseDC(control, dc);
    Check(dialog, id, TextOf(control), SIZE{layout.size.cx, layout.lines * layout.line_height}, size);
  }
};

std::string Describe(const Cut& cut) {
  std::ostringstream out;
  out << "dialog " << cut.dialog << " control " << cut.id << " \"" << cut.text << "\" needs " << cut.needed.cx << " x "
      << cut.needed.cy << " in " << cut.room.cx << " x " << cut.room.cy;
  return out.str();
}

TEST(ProgramLayout, EveryTextFitsItsControlOrIsNamedAsCutByTheLayout) {
  RunScenario({.machine_plugged = false}, [](Program& p) {
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "the program started"));
    std::vector<std::pair<HWND, UINT>> dialogs;
    for (const In& where : kDialogs) {
      HWND dialog = p.Window(where);
      ASSERT_NE(dialog, nullptr) << TemplateOf(where);
      dialogs.emplace_back(dialog, TemplateOf(where));
    }
    LayoutCheck check;
    p.OnProgramThread([&] {
      for (const auto& [dialog, id] : dialogs) check.Dialog(dialog, id);
    });
    EXPECT_GT(check.checked, 150) << "the walk found the controls";
    std::set<std::tuple<UINT, int, std::string>> found;
    for (const Cut& cut : check.cuts) {
      found.emplace(cut.dialog, cut.id, cut.text);
      EXPECT_TRUE(kCutByLayout.count({cut.dialog, cut.id, cut.text})) << "cut: " << Describe(cut);
    }
    for (const auto& named : kCutByLayout)
      EXPECT_TRUE(found.count(named)) << "named as cut but fits: dialog " << std::get<0>(named) << " control "
                                      << std::get<1>(named) << " \"" << std::get<2>(named) << "\"";
  });
}

bool IsGroupBox(HWND control) {
  return ClassOf(control) == "Button" && (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Whether group is a group box whose rectangle holds inner.
bool Holds(HWND group, const RECT& outer, const RECT& inner) {
  RECT both;
  UnionRect(&both, &outer, &inner);
  return IsGroupBox(group) && EqualRect(&both, &outer);
}

// The controls of a dialog that share pixels where no group box holds the other: of two
// that overlap, the one above paints over the other.
std::vector<std::string> Overlaps(HWND dialog, UINT id) {
  std::vector<std::pair<HWND, RECT>> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (dynamic_cast<CZvGenericChildDialog*>(CWnd::FromHandlePermanent(child))) continue;  // checked on its own
    if (!(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;  // placeholders
    RECT r;
    GetWindowRect(child, &r);
    controls.emplace_back(child, r);
  }
  std::vector<std::string> found;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const auto& [a, ra] = controls[i];
      const auto& [b, rb] = controls[j];
      RECT common;
      if (!IntersectRect(&common, &ra, &rb) || Holds(a, ra, rb) || Holds(b, rb, ra)) continue;
      std::ostringstream out;
      out << "dialog " << id << ": control " << GetDlgCtrlID(a) << " and control " << GetDlgCtrlID(b) << " share "
          << common.right - common.left << " x " << common.bottom - common.top << " pixels";
      found.push_back(out.str());
    }
  }
  return found;
}

TEST(ProgramLayout, NoControlOverlapsAnotherUnlessAGroupBoxHoldsIt) {
  RunScenario({.machine_plugged = false}, [](Program& p) {
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "the program started"));
    for (const In& where : kDialogs) {
      HWND dialog = p.Window(where);
      ASSERT_NE(dialog, nullptr) << TemplateOf(where);
      std::vector<std::string> found;
      p.OnProgramThread([&] { found = Overlaps(dialog, TemplateOf(where)); });
      for (const std::string& overlap : found) ADD_FAILURE() << overlap;
    }
  });
}

// --- Fitted labels as the screen shows them

using Pixels = std::vector<std::uint32_t>;

// The control's client area in screen coordinates.
RECT ClientOnScreen(HWND control) {
  RECT r;
  GetClientRect(control, &r);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The screen's pixels inside r, row by row.
Pixels ScreenPixels(const RECT& r) {
  const Pixels screen = platform::display::headless::Screen();
  const LONG width = GetSystemMetrics(SM_CXSCREEN);
  const LONG height = GetSystemMetrics(SM_CYSCREEN);
  Pixels pixels;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      pixels.push_back(x >= 0 && y >= 0 && x < width && y < height ? screen[static_cast<std::size_t>(y * width + x)] : 0);
  return pixels;
}

// The box around the pixels that differ from background; empty when none does.
RECT InkBox(const Pixels& pixels, LONG width, std::uint32_t background) {
  constexpr LONG kNone = std::numeric_limits<LONG>::max();
  RECT box{kNone, kNone, -kNone, -kNone};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] == background) continue;
    const LONG x = static_cast<LONG>(i % static_cast<std::size_t>(width));
    const LONG y = static_cast<LONG>(i / static_cast<std::size_t>(width));
    box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
  }
  return box.left == kNone ? RECT{} : box;
}

// A label's face: the colour most of its pixels have.
std::uint32_t Face(const Pixels& pixels) {
  if (pixels.empty()) return 0;
  std::map<std::uint32_t, int> counts;
  for (std::uint32_t pixel : pixels) ++counts[pixel];
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// Where the text's ink stands when drawn alone and unclipped in the control's font,
// relative to the top-left corner of its line; line gets the line's size.
RECT LineInk(HWND control, const std::string& text, SIZE* line) {
  *line = Extent(control, text, DT_SINGLELINE | DT_NOPREFIX);
  constexpr int kMargin = 8;  // room for strokes that reach outside the line
  const int width = line->cx + 2 * kMargin;
  const int height = line->cy + 2 * kMargin;
  HDC window_dc = GetDC(control);
  HDC dc = CreateCompatibleDC(window_dc);
  HBITMAP bitmap = CreateCompatibleBitmap(window_dc, width, height);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HGDIOBJ old_font = SelectObject(dc, FontOf(control));
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT at{kMargin, kMargin, width, height};
  DrawTextA(dc, text.c_str(), -1, &at, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  Pixels pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(control, window_dc);
  RECT box = InkBox(pixels, width, RGB(255, 255, 255));
  OffsetRect(&box, -kMargin, -kMargin);
  return box;
}

std::string Describe(const RECT& r) {
  std::ostringstream out;
  out << "[" << r.left << ", " << r.top << ") to [" << r.right << ", " << r.bottom << ")";
  return out.str();
}

// Shows each of the label's widest texts and reads the screen: the label painted alone,
// then the whole window as it repaints. The text's line must lie inside the label, centred
// in its height, with every row of its ink shown, and nothing else may paint over the
// label.
void CheckFittedLabel(HWND main, UINT dialog, HWND label, std::vector<std::string>* faults) {
  const int id = GetDlgCtrlID(label);
  for (const std::string& text : ProgramTexts(dialog, id)) {
    SetFittedText(dialog, label, text);
    const RECT area = ClientOnScreen(label);
    const SIZE room{area.right - area.left, area.bottom - area.top};
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const Pixels alone = ScreenPixels(area);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const Pixels shown = ScreenPixels(area);

    std::ostringstream where;
    where << "dialog " << dialog << " control " << id << " \"" << text << "\": ";
    if (alone != shown) faults->push_back(where.str() + "another control paints over the label");
    SIZE line{};
    const RECT in_line = LineInk(label, text, &line);
    if (line.cx > room.cx || line.cy > room.cy) faults->push_back(where.str() + "the line is larger than the label");
    const RECT ink = InkBox(alone, room.cx, Face(alone));
    // Strokes that reach out of the line at its ends (the hook of a "J") meet the label's
    // side as left-aligned text meets any control's.
    const LONG left = std::max<LONG>(in_line.left, 0);
    const LONG right = std::min(in_line.right, room.cx);
    // Where the line stands in the label, and the room left above and below it.
    const LONG above = ink.top - in_line.top;
    const LONG below = room.cy - line.cy - above;
    std::ostringstream fault;
    if (ink.left != left || ink.right != right || ink.bottom - ink.top != in_line.bottom - in_line.top)
      fault << "the ink stands at " << Describe(ink) << ", the whole text's is " << in_line.right - in_line.left << " x "
            << in_line.bottom - in_line.top;
    else if (std::abs(above - below) > 1)  // one pixel is the rounding of the middle
      fault << "the line is not centred: " << above << " pixels above it, " << below << " below";
    if (!fault.str().empty()) faults->push_back(where.str() + fault.str());
  }
}

TEST(ProgramLayout, FittedLabelsShowTheirWidestTextsWholeCentredAndUncovered) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    HWND main = p.Window(IDD_MAIN_DIALOG);
    auto check = [&](const In& where) {
      HWND dialog = p.Window(where);
      ASSERT_NE(dialog, nullptr) << TemplateOf(where);
      std::vector<std::string> faults;
      int labels = 0;
      p.OnProgramThread([&] {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
          if (!IsFittedLabel(TemplateOf(where), child)) continue;
          ++labels;
          CheckFittedLabel(main, TemplateOf(where), child, &faults);
        }
      });
      EXPECT_GT(labels, 0) << "the walk found the labels of " << TemplateOf(where);
      for (const std::string& fault : faults) ADD_FAILURE() << fault;
    };
    check(IDD_PAGE_DEAL_MENU);
    check(kDealViewer);
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution shown"));
    check(kCardsViewer);
  });
}

}  // namespace
}  // namespace program_test
