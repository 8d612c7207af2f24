#include "platform/kits/instance_checker.h"

#include <charconv>
#include <map>

#include "platform/afx/afx_wnd.h"
#include "platform/clock/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/named_pipe.h"
#include "platform/types/winerror.h"
#include "platform/user/winuser.h"

namespace {

constexpr char kChannelPrefix[] = "\\\\.\\pipe\\CInstanceChecker_MMF_";
constexpr UINT kPollMs = 100;
// How late a poll may come: it is made at the thread's next wake-up after it falls due,
// so that the channel adds no wake-ups of its own to a page that polls the machine, and
// few to an idle one.
constexpr ULONG kPollToleranceMs = 200;
// A connected client that sends nothing for this many polls (2 to 6 s) is dropped, so
// that a stuck peer cannot hold the channel.
constexpr int kPatiencePolls = 20;
constexpr DWORD kMaxRequest = 4096;
// How long a request waits for room in the queue of a first instance that is busy.
constexpr DWORD kBusyWaitMs = 10000;
// Requests handled per call at most, so one call cannot be kept busy for ever.
constexpr int kMaxPerServe = 16;

constexpr char kActivate[] = "ACTIVATE ";
constexpr char kClose[] = "CLOSE ";

// The checkers serving through a thread timer, by timer id (timer procedures get no context).
std::map<UINT_PTR, CInstanceChecker*>& ServingCheckers() {
  static std::map<UINT_PTR, CInstanceChecker*> checkers;
  return checkers;
}

void PollTimer(HWND, UINT, UINT_PTR id, DWORD) {
  auto& checkers = ServingCheckers();
  auto it = checkers.find(id);
  if (it != checkers.end()) it->second->ServeRequests();
}

// A decimal number that is the whole of text, or false.
template <class T>
bool ParseNumber(std::string_view text, T* value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

void CloseAsByCloseBox(HWND window, int) {
  if (window && IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace

struct CInstanceChecker::Server {
  HANDLE pipe = INVALID_HANDLE_VALUE;
  // The pending wait for the next client; the pipe writes into it until it is closed.
  OVERLAPPED connect{};
  UINT_PTR timer = 0;
  bool serving = false;  // the first instance registered
  int idle_polls = 0;

  ~Server() {
    if (timer) {
      KillTimer(nullptr, timer);
      ServingCheckers().erase(timer);
    }
    if (pipe != INVALID_HANDLE_VALUE) CloseHandle(pipe);
  }

  // Lets the current client go and waits for the next one.
  void Rearm() {
    DisconnectNamedPipe(pipe);
    connect = OVERLAPPED{};
    ConnectNamedPipe(pipe, &connect);  // pending, or connected already: both are fine
    idle_polls = 0;
  }
};

CInstanceChecker::CInstanceChecker(LPCTSTR pszName) : m_channel(std::string(kChannelPrefix) + (pszName ? pszName : "")) {}

CInstanceChecker::~CInstanceChecker() = default;

// The pipe layer binds the name in one step with the check that nobody serves it, and
// replaces only a socket nobody listens on, so the first to take the channel is the one
// first instance.
DWORD CInstanceChecker::TakeChannel() {
  if (m_server) return ERROR_SUCCESS;
  auto server = std::make_unique<Server>();
  server->pipe = CreateNamedPipeA(m_channel.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                  1, kMaxRequest, kMaxRequest, 0, nullptr);
  if (server->pipe == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_PIPE_BUSY ? static_cast<DWORD>(ERROR_ALREADY_EXISTS) : error;
  }
  m_server = std::move(server);
  return ERROR_SUCCESS;
}

BOOL CInstanceChecker::IsOtherInstanceRunning() {
  DWORD error = TakeChannel();
  SetLastError(error);
  return error == ERROR_ALREADY_EXISTS ? TRUE : FALSE;
}

BOOL CInstanceChecker::RegisterFirstInstance(HWND window) {
  if (DWORD error = TakeChannel()) {
    SetLastError(error);
    return FALSE;
  }
  m_window = window;
  Server& server = *m_server;
  if (!server.serving) {
    server.serving = true;
    server.timer = SetCoalescableTimer(nullptr, 0, kPollMs, PollTimer, kPollToleranceMs);
    if (server.timer) ServingCheckers()[server.timer] = this;
  }
  return TRUE;
}

BOOL CInstanceChecker::RegisterFirstInstance(const CWnd* pWnd) {
  return RegisterFirstInstance(pWnd ? pWnd->GetSafeHwnd() : nullptr);
}

BOOL CInstanceChecker::ActivateOtherInstance(LPCTSTR lpszCmdLine, WPARAM wParam) const {
  return Send(kActivate + std::to_string(wParam) + "\n" + (lpszCmdLine ? lpszCmdLine : ""));
}

BOOL CInstanceChecker::QuitOtherInstance(int nExitCode) const {
  return Send(kClose + std::to_string(nExitCode));
}

void CInstanceChecker::SetActivateHandler(ActivateHandler handler) { m_on_activate = std::move(handler); }

void CInstanceChecker::SetCloseHandler(CloseHandler handler) { m_on_close = std::move(handler); }

void CInstanceChecker::BringToFront(HWND window) {
  if (!window || !IsWindow(window)) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  // A box the window has open disables it, as a box that box opened disables the box: the
  // last box of the chain keeps the keys, rather than a window that takes no input, and
  // comes to the front with the window and every box between, each above its owner.
  HWND target = IsWindowEnabled(window) ? window : GetLastActivePopup(window);
  SetForegroundWindow(target ? target : window);
}

BOOL CInstanceChecker::Send(const std::string& request) const {
  if (m_server) {  // the channel is ours: there is no other instance to ask
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (request.size() > kMaxRequest) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HANDLE pipe = CreateFileA(m_channel.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // A first instance that is still starting serves nothing yet, and its queue may be full
  // of other starts: wait for room rather than lose the request.
  for (DWORD waited = 0; pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY && waited < kBusyWaitMs;
       waited += kPollMs) {
    Sleep(kPollMs);
    pipe = CreateFileA(m_channel.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  if (pipe == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  BOOL sent = WriteFile(pipe, request.data(), static_cast<DWORD>(request.size()), &written, nullptr);
  DWORD error = GetLastError();
  CloseHandle(pipe);
  SetLastError(error);
  return sent && written == request.size() ? TRUE : FALSE;
}

int CInstanceChecker::ServeRequests() {
  if (!m_server || !m_server->serving) return 0;
  Server& server = *m_server;
  int handled = 0;
  for (int round = 0; round < kMaxPerServe; ++round) {
    DWORD available = 0;
    if (!PeekNamedPipe(server.pipe, nullptr, 0, nullptr, &available, nullptr)) {
      DWORD error = GetLastError();
      if (error != ERROR_BROKEN_PIPE && error != ERROR_PIPE_NOT_CONNECTED) break;  // nobody waiting
      server.Rearm();  // a client that left without a word, as a probe does
      continue;
    }
    if (available == 0) {
      if (++server.idle_polls > kPatiencePolls) server.Rearm();
      break;
    }
    std::string request(kMaxRequest, '\0');
    DWORD read = 0;
    BOOL complete = available <= kMaxRequest && ReadFile(server.pipe, request.data(), kMaxRequest, &read, nullptr);
    server.Rearm();
    if (!complete) continue;  // longer than any request: not one of ours
    request.resize(read);
    if (Handle(request)) ++handled;
  }
  return handled;
}

bool CInstanceChecker::Handle(const std::string& request) {
  std::string_view text(request);
  if (text.starts_with(kActivate)) {
    text.remove_prefix(sizeof kActivate - 1);
    size_t line_end = text.find('\n');
    WPARAM data = 0;
    if (line_end == std::string_view::npos || !ParseNumber(text.substr(0, line_end), &data)) return false;
    std::string command_line(text.substr(line_end + 1));
    if (m_on_activate)
      m_on_activate(m_window, command_line, data);
    else
      BringToFront(m_window);
    return true;
  }
  if (text.starts_with(kClose)) {
    int exit_code = 0;
    if (!ParseNumber(text.substr(sizeof kClose - 1), &exit_code)) return false;
    if (m_on_close)
      m_on_close(m_window, exit_code);
    else
      CloseAsByCloseBox(m_window, exit_code);
    return true;
  }
  return false;
}
