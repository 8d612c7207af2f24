// The emulator pipe server and the emulator probe. The program serves ten named pipes; an
// emulator of the machine connects to one as a client, and the probe turns every pipe with
// a new client into a connection with the id pipe index + 42. A pipe whose client went
// away is closed and created anew.
#include <cstdio>
#include <new>

#include "common/fileutil/socket_folder.h"
#include "common/log/log.h"
#include "common/usb/emulator_pipes_state.h"
#include "platform/kernel/files.h"
#include "platform/kernel/named_pipe.h"
#include "platform/kernel/sync.h"
#include "usbinterface.h"

namespace emulator_pipes {

bool g_emulatorOn = false;
EmulatorPipe g_pipes[kPipeCount];

bool Valid(HANDLE handle) {
  DWORD flags = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetHandleInformation(handle, &flags);
}

}  // namespace emulator_pipes

using namespace emulator_pipes;

namespace {

constexpr DWORD kEmulatorIdBase = 42;
constexpr DWORD kPipeBufferSize = 4096;
constexpr DWORD kPipeDefaultTimeoutMs = 100;

// Creates pipe index, its connect event, and starts the wait for a client.
bool CreateEmulatorPipe(int index) {
  EmulatorPipe& entry = g_pipes[index];
  char PipeName[80];
  std::snprintf(PipeName, sizeof PipeName, "\\\\.\\pipe\\tppipe%02u", static_cast<unsigned>(index));
  entry.connected = FALSE;
  entry.pipe = CreateNamedPipeA(PipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                                kPipeBufferSize, kPipeBufferSize, kPipeDefaultTimeoutMs, nullptr);
  if (entry.pipe == INVALID_HANDLE_VALUE) {
    WarnIfSocketFolderRefused("emulator pipes");
    LOG_I("Error opening pipe \r\n");
    return false;
  }
  // The event of an earlier pipe of this index is not needed any more.
  if (entry.connect.hEvent) CloseHandle(entry.connect.hEvent);
  entry.connect = {};
  entry.connect.hEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  if (!entry.connect.hEvent) {
    LOG_W("CreateEvent failed with %d.\n", GetLastError());
    return false;
  }
  // An overlapped wait answers 0: pending, or a client is there already.
  if (ConnectNamedPipe(entry.pipe, &entry.connect)) {
    LOG_W("ConnectNamedPipe failed with %d.\n", GetLastError());
    return false;
  }
  return true;
}

// Closes the pipe of a client that went away and serves the name again.
bool RecreateEmulatorPipe(int index) {
  EmulatorPipe& entry = g_pipes[index];
  try {
    if (Valid(entry.pipe)) CloseHandle(entry.pipe);
  } catch (...) {
  }
  entry.connected = FALSE;
  entry.pipe = INVALID_HANDLE_VALUE;
  return CreateEmulatorPipe(index);
}

}  // namespace

BOOL StartEmulatorPipes() {
  g_emulatorOn = true;
  for (int index = 0; index < kPipeCount; ++index)
    if (!CreateEmulatorPipe(index)) return FALSE;
  return TRUE;
}

UsbInterface* OpenEmulatorDevice() {
  if (!g_emulatorOn) return nullptr;
  int taken = -1;
  for (int index = 0; index < kPipeCount && taken < 0; ++index) {
    EmulatorPipe& entry = g_pipes[index];
    if (PeekNamedPipe(entry.pipe, nullptr, 0, nullptr, nullptr, nullptr)) {
      if (!entry.connected) taken = index;
      continue;
    }
    DWORD error = GetLastError();
    if (!entry.connected) {
      // A client that left before it was taken would leave the pipe dead for good.
      if (error == ERROR_BROKEN_PIPE && !RecreateEmulatorPipe(index)) return nullptr;
      continue;
    }
    LOG_I("Peek %i fail\n", index);
    if (!RecreateEmulatorPipe(index)) return nullptr;
  }
  if (taken < 0) return nullptr;
  g_pipes[taken].connected = TRUE;
  Device machine(static_cast<DWORD>(taken) + kEmulatorIdBase);
  auto* connection = new (std::nothrow) UsbInterface(&machine);
  if (!connection) return nullptr;
  connection->SetEmulator(TRUE);
  if (!connection->Init(g_pipes[taken].pipe, INVALID_HANDLE_VALUE)) {
    delete connection;
    LOG_I("USB EMU error\n");
    return nullptr;
  }
  return connection;
}
