// FooButton: construction, the setters, groups and the mouse and focus handlers.
#include "mfcctrls/foobutton/foobutton.h"

#include <algorithm>

#include "mfcctrls/foobutton/foobutton_shared.h"

IMPLEMENT_DYNAMIC(FooButton, CButton)

BEGIN_MESSAGE_MAP(FooButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, &FooButton::OnMouseLeave)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// Width of the split drop part that a press counts for, from the right edge.
constexpr int kDropPartHit = 18;

bool IsCheckable(UINT type) { return type >= FooButton::kCheckPush && type <= FooButton::kRadio; }

}  // namespace

FooButton::FooButton() {
  SetType(kPush);
  SetTextStyle(kTextCentred);
  SetCaptionColor(::GetSysColor(COLOR_BTNTEXT));
  SetFocusMark(kNoFocusMark);
  SetBitmap(0, RGB(255, 0, 255));
  m_bChecked = false;
  m_bHovering = FALSE;
  m_bDropPressed = false;
  m_bDefaultStyle = false;
  m_bGradient = false;
  foobutton::AddInstance();
}

FooButton::~FooButton() { foobutton::RemoveInstance(); }

void FooButton::SetType(UINT type) {
  m_bDropArrow = m_bSplitDrop = m_bFrameless = m_bHotTracking = m_bHyperlink = false;
  switch (type) {
    case kFrameless: m_bFrameless = true; break;
    case kHotPush: case kHotCheckPush: m_bHotTracking = true; break;
    case kDropArrow: m_bDropArrow = true; break;
    case kHotDropArrow: m_bHotTracking = m_bDropArrow = true; break;
    case kSplit: m_bSplitDrop = true; break;
    case kHotSplit: m_bHotTracking = m_bSplitDrop = true; break;
    case kHyperlink: m_bHyperlink = true; break;
    case kPush: case kCheckPush: case kCheckBox: case kRadio: break;
    default:
      ASSERT(FALSE);  // not a button type; the type stays, drawn without its flags
      if (m_hWnd) Invalidate();
      return;
  }
  // The check survives only a change between the two check-push types: a check box made
  // a check push starts unchecked, as a push type that cannot show it does.
  auto check_push = [](UINT t) { return t == kCheckPush || t == kHotCheckPush; };
  if (!check_push(type) || !check_push(m_nType)) m_bChecked = false;
  m_nType = type;
  if (m_hWnd) Invalidate();
}

void FooButton::SetTextStyle(UINT style) {
  m_bTextShown = m_bTextCentred = m_bTextMultiLine = false;
  switch (style) {
    case kNoText: break;
    case kTextLeft: m_bTextShown = true; break;
    case kTextCentred: m_bTextShown = m_bTextCentred = true; break;
    case kTextMultiLine: m_bTextShown = m_bTextMultiLine = true; break;
    default:
      ASSERT(FALSE);  // not a text style; no text is drawn until a valid one is set
      if (m_hWnd) Invalidate();
      return;
  }
  m_nTextStyle = style;
  if (m_hWnd) Invalidate();
}

void FooButton::SetCaptionColor(COLORREF colour) { m_crText = colour; }

void FooButton::SetFocusMark(UINT mark) {
  m_nFocusMark = mark;
  if (m_hWnd) Invalidate();
}

void FooButton::SetBitmap(UINT id, COLORREF mask) {
  m_nBitmapId = id;
  m_crMask = mask;
  if (m_hWnd) Invalidate();
}

void FooButton::SetCheck(bool check) {
  if (IsCheckable(m_nType)) {
    m_bChecked = check;
    if (m_hWnd) Invalidate();
  }
  if (!m_bChecked || m_sGroup.IsEmpty()) return;

  foobutton::GroupMap& groups = foobutton::FooButtonGroups();
  auto group = groups.find(std::string(m_sGroup));
  ASSERT(group != groups.end());
  if (group == groups.end()) return;
  // A copy: unchecking another member must not depend on the array staying as it is.
  const std::vector<HWND> members = group->second;
  for (HWND member : members) {
    ASSERT(member != nullptr);
    if (!member || member == m_hWnd || !::IsWindow(member)) continue;
    auto* other = dynamic_cast<FooButton*>(CWnd::FromHandlePermanent(member));
    if (other && other->m_bChecked) other->SetCheck(false);
  }
}

void FooButton::Enable(bool enable) {
  EnableWindow(enable ? TRUE : FALSE);
  if (m_hWnd) Invalidate();
}

bool FooButton::AddToGroup(CString name) {
  if (name.IsEmpty()) return false;
  foobutton::GroupMap& groups = foobutton::FooButtonGroups();
  groups.try_emplace(std::string(name));
  LeaveGroup();
  m_sGroup = name;
  groups[std::string(name)].push_back(m_hWnd);
  return true;
}

bool FooButton::LeaveGroup() {
  if (m_sGroup.IsEmpty()) return false;
  foobutton::GroupMap& groups = foobutton::FooButtonGroups();
  auto group = groups.find(std::string(m_sGroup));
  ASSERT(group != groups.end());
  if (group == groups.end()) return false;
  auto member = std::find(group->second.begin(), group->second.end(), m_hWnd);
  ASSERT(member != group->second.end());
  if (member == group->second.end()) return false;
  group->second.erase(member);
  m_sGroup.Empty();
  return true;
}

UINT FooButton::TrackDropMenu(CMenu* menu) {
  if (m_hWnd) Invalidate();
  if (!menu) return 0;
  CRect window;
  GetWindowRect(&window);
  return static_cast<UINT>(menu->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, window.left, window.bottom, GetParent()));
}

void FooButton::ReleaseDropPart() {
  if (m_nType != kSplit && m_nType != kHotSplit) return;
  m_bDropPressed = false;
  if (m_hWnd) Invalidate();
}

void FooButton::PreSubclassWindow() {
  char class_name[16] = {};
  ::GetClassNameA(m_hWnd, class_name, sizeof(class_name));
  ASSERT(CString(class_name).CompareNoCase("Button") == 0);
  if (GetStyle() & BS_TYPEMASK) m_bDefaultStyle = true;
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

BOOL FooButton::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  if (pDC) pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  return CButton::OnEraseBkgnd(pDC);
}

void FooButton::OnSetFocus(CWnd* pOldWnd) {
  Invalidate();
  CButton::OnSetFocus(pOldWnd);
}

void FooButton::OnKillFocus(CWnd* pNewWnd) {
  Invalidate();
  CButton::OnKillFocus(pNewWnd);
}

void FooButton::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bDropPressed = false;
  if (m_bSplitDrop) {
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect drop;
    GetWindowRect(&drop);
    drop.left = drop.right - kDropPartHit;
    m_bDropPressed = drop.PtInRect(screen) != FALSE;
  }
  CButton::OnLButtonDown(nFlags, point);
}

void FooButton::OnLButtonUp(UINT nFlags, CPoint point) {
  if (IsCheckable(m_nType)) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
      // Grouped buttons behave as radio buttons whatever their type.
      if (m_nType != kRadio && m_sGroup.IsEmpty()) {
        SetCheck(!m_bChecked);
      } else {
        SetCheck(true);
      }
    }
  }
  CButton::OnLButtonUp(nFlags, point);  // the parent's BN_CLICKED already sees the new state
  m_bDropPressed = false;
  if (m_hWnd) Invalidate();
}

void FooButton::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bHotTracking && !m_bHovering) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    m_bHovering = ::_TrackMouseEvent(&track);
    Invalidate();
  }
  CButton::OnMouseMove(nFlags, point);
}

LRESULT FooButton::OnMouseLeave(WPARAM, LPARAM) {
  m_bHovering = FALSE;
  m_bDropPressed = false;
  Invalidate();
  return 0;
}

BOOL FooButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_nType == kHyperlink) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
    return FALSE;
  }
  // Other types let the window system set the usual cursor, so that no hand or I-beam
  // from elsewhere stays over the button.
  return CButton::OnSetCursor(pWnd, nHitTest, message);
}
