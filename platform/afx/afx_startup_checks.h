// Whether AfxSocketInit and AfxOleInit report failure. The program never sets these; the
// test support does, to walk the callers' failure paths. Not part of the framework's
// interface.
#pragma once

namespace platform::afx {

extern bool g_fail_sockets;
extern bool g_fail_ole;

}  // namespace platform::afx
