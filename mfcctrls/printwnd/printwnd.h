// The image of a window as it is shown, frame and title included: put on the clipboard
// and written as a BMP file (the dialogs' screen dump), or printed.
//
// A DIB here is one global-memory block holding a BITMAPINFOHEADER, its colour table
// (2^bpp entries up to 8 bits per pixel, none above) and the bottom-up pixel rows, each
// padded to 4 bytes. Whoever receives a block frees it with GlobalFree.
#pragma once

#include "platform/afx/afx_gdiobj.h"
#include "platform/afx/afx_wnd.h"

// Printer settings of PrintWindowImage (0 keeps the printer's own).
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)

// Puts the window's image on the clipboard and writes it to the file (created or
// replaced). FALSE when no image could be made or the file could not be written; the
// clipboard holds the image whenever it could be opened.
BOOL SaveWindowImage(LPCTSTR path, CWnd* window);
BOOL SaveWindowImage(LPCTSTR path, HWND window);

// A new DIB block of the bitmap, or NULL. BI_BITFIELDS is not offered; without a palette
// the default one serves.
HANDLE BitmapToDib(CBitmap* bitmap, DWORD compression, CPalette* palette = nullptr);

// Writes the block as a BMP file: the 14-byte file header, then the block byte for byte.
// FALSE for no block, a block too small for its header, or a file that could not be
// created or fully written (nothing half-written is left behind). A symbolic link under
// the name is refused with a warning entry (the file is one of the program's own, such
// as "Test.bmp" in the working folder).
BOOL WriteDibToFile(LPCTSTR path, HANDLE dib);

// Prints the window's image through the system's printing service, stretched over the
// whole printable area of the page (its aspect ratio is not kept). With all four settings
// 0 the operator picks the printer from those the service knows, the default one selected
// (Cancel: FALSE); otherwise the default printer takes the job and the non-zero settings
// replace its own. FALSE, with a warning entry in the log, when there is no printing
// service or no default printer, a setting is not one of the values above (a positive
// print quality is a resolution in dots per inch), or the job was refused.
BOOL PrintWindowImage(HWND window, short orientation = 0, short color = 0, short duplex = 0, short print_quality = 0);
BOOL PrintWindowImage(CWnd* window, short orientation = 0, short color = 0, short duplex = 0, short print_quality = 0);
