// The list-view control ("SysListView32") in report view: rows of items with one text
// (and image) per column, check boxes as state images, selection and focus marks, and a
// header child for the column titles. Its class is registered by InitCommonControlsEx with
// ICC_LISTVIEW_CLASSES.
//
// Columns live in the header: every column operation is an HDM_* message to it, and
// widths and order are read back from it whenever the list lays out, paints or hit-tests,
// so a subclassed header stays in charge. Only the report view is served; the other view
// bits are kept in the style but shown as report.
#pragma once

#include "platform/comctl/common_controls.h"
#include "platform/types/wintypes.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_types.h"

#define WC_LISTVIEWA "SysListView32"
#define WC_LISTVIEW WC_LISTVIEWA

// Styles.
#define LVS_ICON 0x0000u
#define LVS_REPORT 0x0001u
#define LVS_SMALLICON 0x0002u
#define LVS_LIST 0x0003u
#define LVS_TYPEMASK 0x0003u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_SORTASCENDING 0x0010u
#define LVS_SORTDESCENDING 0x0020u
#define LVS_SHAREIMAGELISTS 0x0040u
#define LVS_NOLABELWRAP 0x0080u
#define LVS_AUTOARRANGE 0x0100u
#define LVS_EDITLABELS 0x0200u
#define LVS_OWNERDATA 0x1000u
#define LVS_NOSCROLL 0x2000u
#define LVS_NOCOLUMNHEADER 0x4000u
#define LVS_NOSORTHEADER 0x8000u

// Extended list-view styles (LVM_SETEXTENDEDLISTVIEWSTYLE).
#define LVS_EX_GRIDLINES 0x00000001u
#define LVS_EX_SUBITEMIMAGES 0x00000002u
#define LVS_EX_CHECKBOXES 0x00000004u
#define LVS_EX_TRACKSELECT 0x00000008u
#define LVS_EX_HEADERDRAGDROP 0x00000010u
#define LVS_EX_FULLROWSELECT 0x00000020u
#define LVS_EX_ONECLICKACTIVATE 0x00000040u
#define LVS_EX_TWOCLICKACTIVATE 0x00000080u
#define LVS_EX_LABELTIP 0x00004000u
#define LVS_EX_DOUBLEBUFFER 0x00010000u

// Messages (A forms).
#define LVM_FIRST 0x1000u
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)          // lParam COLORREF
#define LVM_GETIMAGELIST (LVM_FIRST + 2)        // wParam LVSIL_*
#define LVM_SETIMAGELIST (LVM_FIRST + 3)        // wParam LVSIL_*, lParam HIMAGELIST; returns the old one
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)            // lParam LVITEMA*
#define LVM_SETITEMA (LVM_FIRST + 6)            // lParam const LVITEMA*
#define LVM_INSERTITEMA (LVM_FIRST + 7)         // lParam const LVITEMA*; returns the index or -1
#define LVM_DELETEITEM (LVM_FIRST + 8)          // wParam item
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)        // wParam start (-1: from the top), lParam LVNI_*
#define LVM_FINDITEMA (LVM_FIRST + 13)          // wParam start (-1: from the top), lParam LVFINDINFOA*
#define LVM_GETITEMRECT (LVM_FIRST + 14)        // wParam item, lParam RECT* with left = LVIR_*
#define LVM_GETSTRINGWIDTHA (LVM_FIRST + 17)    // lParam text
#define LVM_HITTEST (LVM_FIRST + 18)            // lParam LVHITTESTINFO*
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)      // wParam item, lParam partial OK
#define LVM_SCROLL (LVM_FIRST + 20)             // wParam dx pixels, lParam dy pixels
#define LVM_REDRAWITEMS (LVM_FIRST + 21)        // wParam first, lParam last
#define LVM_GETCOLUMNA (LVM_FIRST + 25)         // wParam column, lParam LVCOLUMNA*
#define LVM_SETCOLUMNA (LVM_FIRST + 26)         // wParam column, lParam const LVCOLUMNA*
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)      // wParam column, lParam const LVCOLUMNA*; returns the index or -1
#define LVM_DELETECOLUMN (LVM_FIRST + 28)       // wParam column
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)     // wParam column
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)     // wParam column, lParam width or LVSCW_*
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETVIEWRECT (LVM_FIRST + 34)        // lParam RECT*
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)       // lParam COLORREF
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)     // lParam COLORREF
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)       // wParam item (-1: all), lParam LVITEMA* (state, stateMask)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)       // wParam item, lParam mask
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)       // wParam item, lParam LVITEMA* (iSubItem, pszText, cchTextMax)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)       // wParam item, lParam LVITEMA* (iSubItem, pszText)
#define LVM_SORTITEMS (LVM_FIRST + 48)          // wParam lParamSort, lParam PFNLVCOMPARE
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)  // wParam mask (0: all), lParam styles; returns the old
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)     // wParam item, lParam RECT* with top = sub-item, left = LVIR_*
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)     // lParam LVHITTESTINFO*
#define LVM_SETCOLUMNORDERARRAY (LVM_FIRST + 58)  // wParam count, lParam const int*
#define LVM_GETCOLUMNORDERARRAY (LVM_FIRST + 59)  // wParam count, lParam int*
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_FINDITEM LVM_FINDITEMA
#define LVM_GETSTRINGWIDTH LVM_GETSTRINGWIDTHA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA

// Notifications shared by the common controls (WM_NOTIFY codes).
#ifndef NM_OUTOFMEMORY
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#endif
#ifndef NM_DBLCLK
#define NM_DBLCLK (NM_FIRST - 3)
#endif
#ifndef NM_RETURN
#define NM_RETURN (NM_FIRST - 4)
#endif
#ifndef NM_RCLICK
#define NM_RCLICK (NM_FIRST - 5)
#endif
#ifndef NM_RDBLCLK
#define NM_RDBLCLK (NM_FIRST - 6)
#endif
#ifndef NM_SETFOCUS
#define NM_SETFOCUS (NM_FIRST - 7)
#endif
#ifndef NM_KILLFOCUS
#define NM_KILLFOCUS (NM_FIRST - 8)
#endif
#ifndef NM_CUSTOMDRAW
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#endif

// List-view notifications.
#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)  // NMLISTVIEW; nonzero answer cancels the change
#define LVN_ITEMCHANGED (LVN_FIRST - 1)   // NMLISTVIEW
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)   // NMLISTVIEW, iItem -1, iSubItem = column
#define LVN_KEYDOWN (LVN_FIRST - 55)

// LVITEMA.mask
#define LVIF_TEXT 0x0001u
#define LVIF_IMAGE 0x0002u
#define LVIF_PARAM 0x0004u
#define LVIF_STATE 0x0008u

// Item states.
#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVIS_CUT 0x0004u
#define LVIS_DROPHILITED 0x0008u
#define LVIS_OVERLAYMASK 0x0F00u
#define LVIS_STATEIMAGEMASK 0xF000u
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

// LVM_GETNEXTITEM flags.
#define LVNI_ALL 0x0000u
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u
#define LVNI_ABOVE 0x0100u
#define LVNI_BELOW 0x0200u

// Rectangle parts (LVM_GETITEMRECT, LVM_GETSUBITEMRECT).
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

// Hit-test results.
#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEMSTATEICON 0x0008u
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVHT_ABOVE 0x0008u
#define LVHT_BELOW 0x0010u
#define LVHT_TORIGHT 0x0020u
#define LVHT_TOLEFT 0x0040u

// LVFINDINFOA.flags
#define LVFI_PARAM 0x0001u
#define LVFI_STRING 0x0002u
#define LVFI_PARTIAL 0x0008u
#define LVFI_WRAP 0x0020u

// Image lists.
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

// Special column widths.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

// LVCOLUMNA.mask and .fmt
#define LVCF_FMT 0x0001u
#define LVCF_WIDTH 0x0002u
#define LVCF_TEXT 0x0004u
#define LVCF_SUBITEM 0x0008u
#define LVCF_IMAGE 0x0010u
#define LVCF_ORDER 0x0020u
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003
#define LVCFMT_IMAGE 0x0800
#define LVCFMT_BITMAP_ON_RIGHT 0x1000

// Custom draw stages, answers and item states.
#define CDDS_PREPAINT 0x00000001u
#define CDDS_POSTPAINT 0x00000002u
#define CDDS_PREERASE 0x00000003u
#define CDDS_POSTERASE 0x00000004u
#define CDDS_ITEM 0x00010000u
#define CDDS_ITEMPREPAINT (CDDS_ITEM | CDDS_PREPAINT)
#define CDDS_ITEMPOSTPAINT (CDDS_ITEM | CDDS_POSTPAINT)
#define CDDS_SUBITEM 0x00020000u
#define CDRF_DODEFAULT 0x00000000
#define CDRF_NEWFONT 0x00000002
#define CDRF_SKIPDEFAULT 0x00000004
#define CDRF_NOTIFYPOSTPAINT 0x00000010
#define CDRF_NOTIFYITEMDRAW 0x00000020
#define CDRF_NOTIFYSUBITEMDRAW 0x00000020
#define CDRF_NOTIFYPOSTERASE 0x00000040
#define CDIS_SELECTED 0x0001u
#define CDIS_GRAYED 0x0002u
#define CDIS_DISABLED 0x0004u
#define CDIS_CHECKED 0x0008u
#define CDIS_FOCUS 0x0010u
#define CDIS_DEFAULT 0x0020u
#define CDIS_HOT 0x0040u

struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;    // in: the text; out: a caller's buffer of cchTextMax characters
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
using LVITEM = LVITEMA;
using LPLVITEMA = LVITEMA*;
using LPLVITEM = LVITEMA*;

struct LVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
using LVCOLUMN = LVCOLUMNA;
using LPLVCOLUMNA = LVCOLUMNA*;
using LPLVCOLUMN = LVCOLUMNA*;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  DWORD_PTR dwItemSpec;
  UINT uItemState;
  LPARAM lItemlParam;
};
using LPNMCUSTOMDRAW = NMCUSTOMDRAW*;

struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText;
  COLORREF clrTextBk;
  int iSubItem;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

struct LVFINDINFOA {
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
using LVFINDINFO = LVFINDINFOA;

// Sort callback: negative when the first item goes before the second.
using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

namespace platform::user {
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Fixed measures of the report view, in pixels, so layouts and tests agree.
inline constexpr int kListStateIconWidth = 16;  // check-box glyph cell at the left of column 0
inline constexpr int kListCheckBoxSize = 13;    // the box drawn inside it
inline constexpr int kListTextPad = 6;          // left and right padding of cell texts
inline constexpr int kListHeaderTextPad = 12;   // header title padding for LVSCW_AUTOSIZE_USEHEADER
}  // namespace platform::user
