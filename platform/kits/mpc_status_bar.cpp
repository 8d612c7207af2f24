/*
 * Gives MPCStatusBar run-time class information as a kind of CStatusBar, adding no behaviour.
 */
#include "platform/kits/mpc_status_bar.h"

IMPLEMENT_DYNAMIC(MPCStatusBar, CStatusBar)
