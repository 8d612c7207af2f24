// The folder of the program's private sockets (the single-instance channel, the emulator
// pipes): when it cannot be used, whoever needed it says so in the log, naming the folder
// and the reason, and the program goes on without that service.
#pragma once

#include "platform/types/wintypes.h"

// When the socket folder is refused, a warning entry "Socket folder <folder> refused
// (<reason>): no <service>" (what the program goes on without); TRUE then. FALSE, and no
// entry, when the folder can be used.
BOOL WarnIfSocketFolderRefused(const char* service);
