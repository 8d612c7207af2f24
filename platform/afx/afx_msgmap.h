// Message maps: each class declared with DECLARE_MESSAGE_MAP lists, between
// BEGIN_MESSAGE_MAP(class, base) and END_MESSAGE_MAP(), the messages it handles; a
// message not found in a class's map is looked up in its base class's map. Each entry
// holds a small function that unpacks the message's parameters for the handler, so the
// handlers keep the class library's signatures (OnTimer(UINT_PTR), OnCtlColor(CDC*, CWnd*,
// UINT), ...). Handlers are named as `&Class::Member` where the entry takes a member.
//
// Reflection: notifications a control sends to its parent (WM_COMMAND, WM_NOTIFY,
// WM_CTLCOLOR*, WM_DRAWITEM ...) are first offered to the control's own object under the
// reflected forms (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT, ON_WM_CTLCOLOR_REFLECT ...).
// The _EX forms and a colour handler returning a null brush let the parent have it too.
#pragma once

#include "platform/types/wintypes.h"
#include "platform/user/winuser.h"

// Each class's handlers are kept as a static, null-terminated array of AFX_MSGMAP_ENTRY.
// BEGIN_MESSAGE_MAP and END_MESSAGE_MAP open and close that array inside the class's
// GetThisMessageMap. Every entry macro expands to a captureless lambda, converted to an AfxThunk.
// The lambda casts the target to ThisClass, unpacks wParam and lParam from the AfxCall, calls the
// member, and writes result or handled back into the same AfxCall. AFX_MSGMAP pairs the entry
// array with a function that returns the base class's map, so the maps form a chain from a class
// up through its bases. Plain window messages use code, first id and last id 0. Commands and
// notifications carry their code and id range. Registered messages use message 0 and a pointer to
// the variable that holds their number.
class CCmdTarget;

// The message being dispatched, and the answer the handler gives.
struct AfxCall {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Stays 0 for handlers that return nothing, such as OnPaint or OnTimer entries.
  LRESULT result = 0;
  // Only the _EX macros and ON_WM_CTLCOLOR_REFLECT write this; every other entry leaves it true.
  bool handled = true;  // cleared by a handler that lets the message go on
};
using AfxThunk = void (*)(CCmdTarget* target, AfxCall& call);

// For entries made with TAVELON_AFX_MSG, nCode, nID and nLastID are all 0.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // window message, WM_COMMAND, WM_NOTIFY or a reflected form
  UINT nCode;                // notification code (commands and notifications)
  UINT nID;                  // first control id (commands and notifications)
  UINT nLastID;              // last control id
  // Lets the entry follow a message number that is only known at run time; the variable is read
  // through the pointer rather than copied into the entry.
  const UINT* pnRegistered;  // a registered message number kept in a variable, or null
  AfxThunk pfn;              // null ends the map
};

struct AFX_MSGMAP {
  // A function rather than a map pointer, so the base's map, a function-local static, is built on
  // the call that first reaches it.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Reflected forms of a message, as found in the control's own map.
#define WM_REFLECT_BASE 0xBC00
// One entry for all WM_CTLCOLOR* messages; the handler gets the CTLCOLOR_* kind.
#define WM_CTLCOLOR 0x0019
// Sent by the modal loops of dialogs while their queue is empty (wParam MSGF_DIALOGBOX,
// lParam the idle count); a non-zero answer asks for more idle time.
#define WM_KICKIDLE 0x036A
// 0 is the value sent in wParam of WM_KICKIDLE.
#define MSGF_DIALOGBOX 0
// Sent by CWnd::RepositionBars to each control bar (lParam: AFX_SIZEPARENTPARAMS*).
#define WM_SIZEPARENT 0x0361
#ifndef WM_CONTEXTMENU
// These fallbacks are only defined when the included Windows headers lack them, so the standard
// numbers win when both exist.
#define WM_CONTEXTMENU 0x007B
#endif
#ifndef WM_SYSCOLORCHANGE
#define WM_SYSCOLORCHANGE 0x0015
#endif
#ifndef WM_SETTINGCHANGE
#define WM_SETTINGCHANGE 0x001A
#endif
// Commands are entered with notification code 0, the high word of wParam for a menu command.
#define CN_COMMAND 0

// Leaves the access level at protected, so members declared after this macro in the class are
// protected unless an access specifier follows. GetMessageMap must be virtual in a base for the
// override to compile.
#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and an array initializer that only END_MESSAGE_MAP closes, so the two must
// be paired with nothing but entry macros between them. ThisClass is what each entry casts its
// target to; TheBaseClass is what END_MESSAGE_MAP links to.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }         \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                         \
    using ThisClass [[maybe_unused]] = theClass; /* unused by an empty map */               \
    using TheBaseClass = baseClass;                                                         \
    static const AFX_MSGMAP_ENTRY entries[] = {
// Appends the terminating all-zero entry and links this map to the base's GetThisMessageMap; the
// base class must also declare a message map for that name to resolve.
#define END_MESSAGE_MAP()                                                              \
  {0, 0, 0, 0, nullptr, nullptr}};                                                     \
  static const AFX_MSGMAP message_map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &message_map;                                                                 \
  }

// An entry whose body sees `self` (the object as ThisClass) and `afx_call`.
#define TAVELON_AFX_ENTRY(message, code, first, last, registered, ...)                                    \
  {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last), \
   registered, [](CCmdTarget* afx_target, AfxCall& afx_call) {                                             \
     [[maybe_unused]] auto* self = static_cast<ThisClass*>(afx_target);                                    \
     static_cast<void>(afx_call);                                                                          \
     __VA_ARGS__;                                                                                          \
   }},
// A plain window message: code, first id and last id are all 0 and there is no registered number.
#define TAVELON_AFX_MSG(message, ...) TAVELON_AFX_ENTRY(message, 0, 0, 0, nullptr, __VA_ARGS__)
// The coordinates are signed, so positions left of or above the origin stay negative: a low word
// of 0xFFF6 gives x = -10.
#define TAVELON_AFX_POINT (CPoint(GET_X_LPARAM(afx_call.lParam), GET_Y_LPARAM(afx_call.lParam)))
// Turns a window handle carried in wParam or lParam into the CWnd* the handlers expect.
#define TAVELON_AFX_HWND(value) (CWnd::FromHandle(reinterpret_cast<HWND>(value)))

// Messages with a member of the caller's choosing.
#define ON_MESSAGE(message, memberFxn) \
  TAVELON_AFX_MSG(message, afx_call.result = (self->*(memberFxn))(afx_call.wParam, afx_call.lParam))
// The entry's message is 0 and the real number is read through the variable's address at dispatch,
// so the variable can be filled after the map is built.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)   \
  TAVELON_AFX_ENTRY(0, 0, 0, 0, &(nMessageVariable),         \
                    afx_call.result = (self->*(memberFxn))(afx_call.wParam, afx_call.lParam))
// First and last id are the same, and the member takes no arguments.
#define ON_COMMAND(id, memberFxn) TAVELON_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, (self->*(memberFxn))())
// The handler gets the id from the low word of wParam: for a range 100..109, command 105 calls the
// member with 105.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  TAVELON_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, (self->*(memberFxn))(LOWORD(afx_call.wParam)))
// nCode holds the control's notification code; the handler takes no arguments, so it cannot tell
// which control sent it except by the single id.
#define ON_CONTROL(code, id, memberFxn) TAVELON_AFX_ENTRY(WM_COMMAND, code, id, id, nullptr, (self->*(memberFxn))())
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  TAVELON_AFX_ENTRY(WM_COMMAND, code, id, idLast, nullptr, (self->*(memberFxn))(LOWORD(afx_call.wParam)))
// All the BN_, EN_, LBN_, CBN_ and STN_ forms below are ON_CONTROL with that notification code and
// a single id.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Valid only when lParam really points to an NMHDR, as it does for WM_NOTIFY.
#define TAVELON_AFX_NMHDR (reinterpret_cast<NMHDR*>(afx_call.lParam))
// The handler writes its answer through the LRESULT pointer, which is the call's result.
#define ON_NOTIFY(code, id, memberFxn) \
  TAVELON_AFX_ENTRY(WM_NOTIFY, code, id, id, nullptr, (self->*(memberFxn))(TAVELON_AFX_NMHDR, &afx_call.result))
// The id passed to the handler comes from the header's idFrom, not from wParam.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                   \
  TAVELON_AFX_ENTRY(WM_NOTIFY, code, id, idLast, nullptr,                                              \
                    (self->*(memberFxn))(static_cast<UINT>(TAVELON_AFX_NMHDR->idFrom), TAVELON_AFX_NMHDR, \
                                         &afx_call.result))
// A handler returning FALSE clears handled, so the message goes on to be looked up further.
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                                                   \
  TAVELON_AFX_ENTRY(WM_NOTIFY, code, id, idLast, nullptr,                                                 \
                    afx_call.handled = (self->*(memberFxn))(static_cast<UINT>(TAVELON_AFX_NMHDR->idFrom), \
                                                            TAVELON_AFX_NMHDR, &afx_call.result) != FALSE)
// A range of one id.
#define ON_NOTIFY_EX(code, id, memberFxn) ON_NOTIFY_EX_RANGE(code, id, id, memberFxn)

// Reflected notifications, in the control's own map.
#define ON_CONTROL_REFLECT(code, memberFxn) \
  TAVELON_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, (self->*(memberFxn))())
// Like ON_CONTROL_REFLECT, but a FALSE return clears handled so the parent can also get the
// notification.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  TAVELON_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, afx_call.handled = (self->*(memberFxn))() != FALSE)
// The message number is offset from WM_REFLECT_BASE: 0xBC00 + WM_NOTIFY (0x004E) = 0xBC4E. The ids
// are 0 because the entry sits in the control's own map.
#define ON_NOTIFY_REFLECT(code, memberFxn)              \
  TAVELON_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr, \
                    (self->*(memberFxn))(TAVELON_AFX_NMHDR, &afx_call.result))
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)           \
  TAVELON_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr, \
                    afx_call.handled = (self->*(memberFxn))(TAVELON_AFX_NMHDR, &afx_call.result) != FALSE)
// The kind is afx_call.message minus WM_CTLCOLORMSGBOX, so this relies on message holding the
// original WM_CTLCOLOR* number even though the entry is keyed by the reflected number. For
// example, WM_CTLCOLOREDIT 0x0133 - 0x0132 = 1. A null brush clears handled, leaving the colour to
// the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
  TAVELON_AFX_MSG(WM_REFLECT_BASE + WM_CTLCOLOR, {                                                           \
    HBRUSH brush = self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(afx_call.wParam)),                   \
                                  afx_call.message - WM_CTLCOLORMSGBOX);                                     \
    afx_call.result = reinterpret_cast<LRESULT>(brush);                                                      \
    afx_call.handled = brush != nullptr;                                                                     \
  })
// The scroll code comes from the low word of wParam and the position from the high word; unlike
// OnHScroll, no scroll bar is passed.
#define ON_WM_HSCROLL_REFLECT() \
  TAVELON_AFX_MSG(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(afx_call.wParam), HIWORD(afx_call.wParam)))
#define ON_WM_VSCROLL_REFLECT() \
  TAVELON_AFX_MSG(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(afx_call.wParam), HIWORD(afx_call.wParam)))

// Window messages with the class library's handler names and signatures.
#define ON_WM_CREATE() \
  TAVELON_AFX_MSG(WM_CREATE, afx_call.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(afx_call.lParam)))
// The handler's return value is not used; result stays 0.
#define ON_WM_DESTROY() TAVELON_AFX_MSG(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() TAVELON_AFX_MSG(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() TAVELON_AFX_MSG(WM_CLOSE, self->OnClose())
#define ON_WM_PAINT() TAVELON_AFX_MSG(WM_PAINT, self->OnPaint())
// The handler's BOOL becomes the message result.
#define ON_WM_ERASEBKGND() \
  TAVELON_AFX_MSG(WM_ERASEBKGND, afx_call.result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(afx_call.wParam))))
#define ON_WM_SHOWWINDOW() \
  TAVELON_AFX_MSG(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(afx_call.wParam), static_cast<UINT>(afx_call.lParam)))
// The timer id comes from wParam.
#define ON_WM_TIMER() TAVELON_AFX_MSG(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(afx_call.wParam)))
// The width is the low word of lParam and the height the high word, both unsigned.
#define ON_WM_SIZE()                                                                                 \
  TAVELON_AFX_MSG(WM_SIZE, self->OnSize(static_cast<UINT>(afx_call.wParam), LOWORD(afx_call.lParam), \
                                        HIWORD(afx_call.lParam)))
// The position is signed, unlike the size in WM_SIZE.
#define ON_WM_MOVE() TAVELON_AFX_MSG(WM_MOVE, self->OnMove(GET_X_LPARAM(afx_call.lParam), GET_Y_LPARAM(afx_call.lParam)))
// wParam is the other window in the focus change and may be null.
#define ON_WM_SETFOCUS() TAVELON_AFX_MSG(WM_SETFOCUS, self->OnSetFocus(TAVELON_AFX_HWND(afx_call.wParam)))
#define ON_WM_KILLFOCUS() TAVELON_AFX_MSG(WM_KILLFOCUS, self->OnKillFocus(TAVELON_AFX_HWND(afx_call.wParam)))
#define ON_WM_ENABLE() TAVELON_AFX_MSG(WM_ENABLE, self->OnEnable(static_cast<BOOL>(afx_call.wParam)))
// The key and button flags come from wParam; the point is signed, in client coordinates.
#define TAVELON_AFX_MOUSE(message, handler) \
  TAVELON_AFX_MSG(message, self->handler(static_cast<UINT>(afx_call.wParam), TAVELON_AFX_POINT))
#define ON_WM_MOUSEMOVE() TAVELON_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() TAVELON_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() TAVELON_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() TAVELON_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() TAVELON_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() TAVELON_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() TAVELON_AFX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() TAVELON_AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONDBLCLK() TAVELON_AFX_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// The delta is made signed by the short cast: a high word of 0xFF88 gives -120.
#define ON_WM_MOUSEWHEEL()                                                                                   \
  TAVELON_AFX_MSG(WM_MOUSEWHEEL, afx_call.result = self->OnMouseWheel(LOWORD(afx_call.wParam),               \
                                                                      static_cast<short>(HIWORD(afx_call.wParam)), \
                                                                      TAVELON_AFX_POINT))
// The window under the cursor comes from wParam; the hit-test code is the low word of lParam and
// the mouse message the high word.
#define ON_WM_SETCURSOR()                                                                                     \
  TAVELON_AFX_MSG(WM_SETCURSOR, afx_call.result = self->OnSetCursor(TAVELON_AFX_HWND(afx_call.wParam),        \
                                                                    LOWORD(afx_call.lParam), HIWORD(afx_call.lParam)))
// The key or character comes from wParam; the repeat count is the low word of lParam and the flags
// the high word. For example, lParam 0x001E0001 gives repeat 1 and flags 0x001E.
#define TAVELON_AFX_KEY(message, handler)                                                                   \
  TAVELON_AFX_MSG(message, self->handler(static_cast<UINT>(afx_call.wParam), LOWORD(afx_call.lParam),       \
                                         HIWORD(afx_call.lParam)))
#define ON_WM_KEYDOWN() TAVELON_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() TAVELON_AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() TAVELON_AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() TAVELON_AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
// The returned DLGC_* flags become the result.
#define ON_WM_GETDLGCODE() TAVELON_AFX_MSG(WM_GETDLGCODE, afx_call.result = self->OnGetDlgCode())
// The scroll code and position come from the two words of wParam, so the position is limited to 16
// bits; lParam gives the scroll bar window.
#define TAVELON_AFX_SCROLL(message, handler)                                                              \
  TAVELON_AFX_MSG(message, self->handler(LOWORD(afx_call.wParam), HIWORD(afx_call.wParam),                \
                                         reinterpret_cast<CScrollBar*>(TAVELON_AFX_HWND(afx_call.lParam))))
#define ON_WM_HSCROLL() TAVELON_AFX_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() TAVELON_AFX_SCROLL(WM_VSCROLL, OnVScroll)
// The kind is computed as in the reflected form; the handler's brush becomes the result and
// handled stays true even for a null brush.
#define ON_WM_CTLCOLOR()                                                                              \
  TAVELON_AFX_MSG(WM_CTLCOLOR, afx_call.result = reinterpret_cast<LRESULT>(self->OnCtlColor(          \
                                   CDC::FromHandle(reinterpret_cast<HDC>(afx_call.wParam)),           \
                                   TAVELON_AFX_HWND(afx_call.lParam), afx_call.message - WM_CTLCOLORMSGBOX)))
// wParam is the sending control's id.
#define ON_WM_DRAWITEM()                                                                     \
  TAVELON_AFX_MSG(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(afx_call.wParam),           \
                                               reinterpret_cast<LPDRAWITEMSTRUCT>(afx_call.lParam)))
#define ON_WM_MEASUREITEM()                                                                        \
  TAVELON_AFX_MSG(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(afx_call.wParam),           \
                                                     reinterpret_cast<LPMEASUREITEMSTRUCT>(afx_call.lParam)))
#define ON_WM_DROPFILES() TAVELON_AFX_MSG(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HDROP>(afx_call.wParam)))
#define ON_WM_SYSCOMMAND() \
  TAVELON_AFX_MSG(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(afx_call.wParam), afx_call.lParam))
// The returned icon or cursor handle becomes the result.
#define ON_WM_QUERYDRAGICON() \
  TAVELON_AFX_MSG(WM_QUERYDRAGICON, afx_call.result = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()))
#define ON_WM_CAPTURECHANGED() \
  TAVELON_AFX_MSG(WM_CAPTURECHANGED, self->OnCaptureChanged(TAVELON_AFX_HWND(afx_call.lParam)))
#define ON_WM_CANCELMODE() TAVELON_AFX_MSG(WM_CANCELMODE, self->OnCancelMode())
#define ON_WM_NCCALCSIZE()                                                                   \
  TAVELON_AFX_MSG(WM_NCCALCSIZE, self->OnNcCalcSize(static_cast<BOOL>(afx_call.wParam),      \
                                                   reinterpret_cast<NCCALCSIZE_PARAMS*>(afx_call.lParam)))
// The point is signed; the hit-test code returned becomes the result.
#define ON_WM_NCHITTEST() TAVELON_AFX_MSG(WM_NCHITTEST, afx_call.result = self->OnNcHitTest(TAVELON_AFX_POINT))
// wParam tells which style set changed.
#define ON_WM_STYLECHANGED()                                                                     \
  TAVELON_AFX_MSG(WM_STYLECHANGED, self->OnStyleChanged(static_cast<int>(afx_call.wParam),       \
                                                       reinterpret_cast<STYLESTRUCT*>(afx_call.lParam)))
#define ON_WM_STYLECHANGING()                                                                      \
  TAVELON_AFX_MSG(WM_STYLECHANGING, self->OnStyleChanging(static_cast<int>(afx_call.wParam),       \
                                                         reinterpret_cast<STYLESTRUCT*>(afx_call.lParam)))
#define ON_WM_SYSCOLORCHANGE() TAVELON_AFX_MSG(WM_SYSCOLORCHANGE, self->OnSysColorChange())
// lParam is passed on as a string pointer.
#define ON_WM_SETTINGCHANGE() \
  TAVELON_AFX_MSG(WM_SETTINGCHANGE, self->OnSettingChange(static_cast<UINT>(afx_call.wParam), reinterpret_cast<LPCTSTR>(afx_call.lParam)))
#define ON_WM_PARENTNOTIFY() \
  TAVELON_AFX_MSG(WM_PARENTNOTIFY, self->OnParentNotify(static_cast<UINT>(afx_call.wParam), afx_call.lParam))
#define ON_WM_ACTIVATEAPP() \
  TAVELON_AFX_MSG(WM_ACTIVATEAPP, self->OnActivateApp(static_cast<BOOL>(afx_call.wParam), static_cast<DWORD>(afx_call.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
  TAVELON_AFX_MSG(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(afx_call.lParam)))
// The point comes signed from lParam, so (-1, -1) passes through as given.
#define ON_WM_CONTEXTMENU() \
  TAVELON_AFX_MSG(WM_CONTEXTMENU, self->OnContextMenu(TAVELON_AFX_HWND(afx_call.wParam), TAVELON_AFX_POINT))
// Keyed by WM_HELP even though the macro names HELPINFO.
#define ON_WM_HELPINFO() \
  TAVELON_AFX_MSG(WM_HELP, afx_call.result = self->OnHelpInfo(reinterpret_cast<HELPINFO*>(afx_call.lParam)))
