// The header control ("SysHeader32"): a row of column titles above a report list. Items
// carry a width, text, format, bitmap, image and caller data; a separate order array gives
// the left-to-right display order. Its class is registered by InitCommonControlsEx with
// ICC_LISTVIEW_CLASSES.
//
// Everything goes through the window procedure (HDM_* messages), so a subclass can
// intercept any of it, layout and image lists included. Notifications go to the parent as
// WM_NOTIFY with an NMHEADERA (wParam = the control id).
#pragma once

#include "platform/comctl/common_controls.h"
#include "platform/types/wintypes.h"
#include "platform/user/winuser_messages.h"
#include "platform/user/winuser_types.h"

#define WC_HEADERA "SysHeader32"
#define WC_HEADER WC_HEADERA

// Styles.
#define HDS_HORZ 0x0000u
#define HDS_BUTTONS 0x0002u
#define HDS_HOTTRACK 0x0004u
#define HDS_HIDDEN 0x0008u
#define HDS_DRAGDROP 0x0040u
#define HDS_FULLDRAG 0x0080u

// Messages. The W forms exist only as numbers: a caller's message map may name them.
#define HDM_FIRST 0x1200u
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)   // returns the count, -1 on failure
#define HDM_INSERTITEMA (HDM_FIRST + 1)    // wParam index, lParam HDITEMA*; returns the index or -1
#define HDM_DELETEITEM (HDM_FIRST + 2)     // wParam index; returns TRUE/FALSE
#define HDM_GETITEMA (HDM_FIRST + 3)       // wParam index, lParam HDITEMA* (mask says what)
#define HDM_SETITEMA (HDM_FIRST + 4)       // wParam index, lParam HDITEMA*
#define HDM_LAYOUT (HDM_FIRST + 5)         // lParam HDLAYOUT*
#define HDM_HITTEST (HDM_FIRST + 6)        // lParam HDHITTESTINFO*; returns the item or -1
#define HDM_GETITEMRECT (HDM_FIRST + 7)    // wParam index, lParam RECT*
#define HDM_SETIMAGELIST (HDM_FIRST + 8)   // lParam HIMAGELIST; returns the old one
#define HDM_GETIMAGELIST (HDM_FIRST + 9)
#define HDM_INSERTITEMW (HDM_FIRST + 10)
#define HDM_GETITEMW (HDM_FIRST + 11)
#define HDM_SETITEMW (HDM_FIRST + 12)
#define HDM_ORDERTOINDEX (HDM_FIRST + 15)  // wParam display position; returns the item index
#define HDM_GETORDERARRAY (HDM_FIRST + 17) // wParam count, lParam int*
#define HDM_SETORDERARRAY (HDM_FIRST + 18) // wParam count, lParam const int*; FALSE unless a permutation
#define HDM_INSERTITEM HDM_INSERTITEMA
#define HDM_GETITEM HDM_GETITEMA
#define HDM_SETITEM HDM_SETITEMA

// Notifications (WM_NOTIFY codes).
#define HDN_FIRST (0u - 300u)
#define HDN_ITEMCHANGINGA (HDN_FIRST - 0)
#define HDN_ITEMCHANGEDA (HDN_FIRST - 1)
#define HDN_ITEMCLICKA (HDN_FIRST - 2)
#define HDN_ITEMDBLCLICKA (HDN_FIRST - 3)
#define HDN_DIVIDERDBLCLICKA (HDN_FIRST - 5)
#define HDN_BEGINTRACKA (HDN_FIRST - 6)
#define HDN_ENDTRACKA (HDN_FIRST - 7)
#define HDN_TRACKA (HDN_FIRST - 8)
#define HDN_BEGINDRAG (HDN_FIRST - 10)
#define HDN_ENDDRAG (HDN_FIRST - 11)
#define HDN_ITEMCHANGINGW (HDN_FIRST - 20)
#define HDN_ITEMCHANGEDW (HDN_FIRST - 21)
#define HDN_ITEMCLICKW (HDN_FIRST - 22)
#define HDN_ITEMDBLCLICKW (HDN_FIRST - 23)
#define HDN_DIVIDERDBLCLICKW (HDN_FIRST - 25)
#define HDN_BEGINTRACKW (HDN_FIRST - 26)
#define HDN_ENDTRACKW (HDN_FIRST - 27)
#define HDN_TRACKW (HDN_FIRST - 28)
#define HDN_ITEMCHANGING HDN_ITEMCHANGINGA
#define HDN_ITEMCHANGED HDN_ITEMCHANGEDA
#define HDN_ITEMCLICK HDN_ITEMCLICKA
#define HDN_ITEMDBLCLICK HDN_ITEMDBLCLICKA
#define HDN_DIVIDERDBLCLICK HDN_DIVIDERDBLCLICKA
#define HDN_BEGINTRACK HDN_BEGINTRACKA
#define HDN_ENDTRACK HDN_ENDTRACKA
#define HDN_TRACK HDN_TRACKA

#ifndef NM_RCLICK
#define NM_RCLICK (NM_FIRST - 5)
#endif
#ifndef ODT_HEADER
#define ODT_HEADER 100
#endif

// HDITEMA.mask
#define HDI_WIDTH 0x0001u
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002u
#define HDI_FORMAT 0x0004u
#define HDI_LPARAM 0x0008u
#define HDI_BITMAP 0x0010u
#define HDI_IMAGE 0x0020u
#define HDI_ORDER 0x0080u

// HDITEMA.fmt
#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
#define HDF_JUSTIFYMASK 0x0003
#define HDF_IMAGE 0x0800
#define HDF_BITMAP_ON_RIGHT 0x1000
#define HDF_BITMAP 0x2000
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

// HDHITTESTINFO.flags
#define HHT_NOWHERE 0x0001u
#define HHT_ONHEADER 0x0002u
#define HHT_ONDIVIDER 0x0004u
#define HHT_ONDIVOPEN 0x0008u
#define HHT_ABOVE 0x0100u
#define HHT_BELOW 0x0200u
#define HHT_TORIGHT 0x0400u
#define HHT_TOLEFT 0x0800u

struct HDITEMA {
  UINT mask;
  int cxy;           // width
  LPSTR pszText;     // in: the text; out: a caller's buffer of cchTextMax characters
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;        // display position
};
using HDITEM = HDITEMA;
using LPHDITEMA = HDITEMA*;
using LPHDITEM = HDITEMA*;

struct HDLAYOUT {
  RECT* prc;         // in: the parent's area; out: top moved below the header
  WINDOWPOS* pwpos;  // out: where the header goes
};
using LPHDLAYOUT = HDLAYOUT*;

struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};
using LPHDHITTESTINFO = HDHITTESTINFO*;

struct NMHEADERA {
  NMHDR hdr;
  int iItem;
  int iButton;       // 0 left, 1 right, 2 middle
  HDITEMA* pitem;
};
using NMHEADER = NMHEADERA;
using LPNMHEADERA = NMHEADERA*;
using LPNMHEADER = NMHEADERA*;

namespace platform::user {
LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Half-width of the divider zone around an item's right edge, in pixels: a point with
// right - kHeaderDividerZone <= x < right + kHeaderDividerZone is on the divider.
inline constexpr int kHeaderDividerZone = 4;
}  // namespace platform::user
