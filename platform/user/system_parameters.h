// System-wide settings the program reads through SystemParametersInfoA.
#pragma once

#include "platform/user/winuser_types.h"

#define SPI_GETWORKAREA 0x0030u  // pvParam RECT*: the screen less the desktop's panels
#define SPI_SETDRAGFULLWINDOWS 0x0025u  // uiParam: windows are dragged and sized whole
#define SPI_GETDRAGFULLWINDOWS 0x0026u  // pvParam BOOL*: that setting [TRUE]

// SPI_GETWORKAREA: the work area is the whole screen (the desktop's panels are not known
// here). SPI_GET/SETDRAGFULLWINDOWS: a process-wide flag. FALSE with
// ERROR_INVALID_PARAMETER for any other action or a null pointer.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT fWinIni);
#define SystemParametersInfo SystemParametersInfoA
