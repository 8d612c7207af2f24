// The single-instance checker: the first instance of a program serves a private channel
// named "CInstanceChecker_MMF_" followed by the instance name, through which a later
// instance finds it and asks it to come to the front or to close.
//
// On Linux the channel is one of our named pipes: a Unix socket in the private per-user
// pipe directory, where both ends check that the other runs as the same user. Finding
// that no other instance runs and taking the channel are one step, so of several
// instances started at the same moment exactly one becomes the first. The first instance
// serves requests once it has registered its window, on its own thread, from a thread
// timer of its message queue (or when ServeRequests is called), so its handlers run
// between messages like any other window code; requests sent before then wait. A request
// is sent and not waited for, as a posted message would be.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/types/wintypes.h"

class CWnd;

class CInstanceChecker {
 public:
  // What the first instance does with a request. Without a handler of its own the checker
  // restores the recorded window and brings it to the front, or posts it WM_CLOSE so that
  // it ends as through its close box (the exit code is then not used).
  using ActivateHandler = std::function<void(HWND window, const std::string& command_line, WPARAM data)>;
  using CloseHandler = std::function<void(HWND window, int exit_code)>;

  explicit CInstanceChecker(LPCTSTR pszName);
  ~CInstanceChecker();
  CInstanceChecker(const CInstanceChecker&) = delete;
  CInstanceChecker& operator=(const CInstanceChecker&) = delete;

  // TRUE when another instance (not this object) holds the channel: an instance of our
  // own user answers on it. Otherwise this object takes the channel in the same step, and
  // keeps it for the first instance it registers; when it cannot (the last error tells
  // why: ERROR_ACCESS_DENIED for a refused pipe directory ...), or a peer of another user
  // answers, FALSE all the same.
  BOOL IsOtherInstanceRunning();
  // Makes this the first instance with window as its main window and starts serving.
  // FALSE with the last error set when another instance holds the channel already
  // (ERROR_ALREADY_EXISTS) or the channel cannot be made (ERROR_INVALID_NAME,
  // ERROR_ACCESS_DENIED ...). Registering again only changes the recorded window.
  BOOL RegisterFirstInstance(HWND window);
  BOOL RegisterFirstInstance(const CWnd* pWnd);
  // True while this object holds the channel.
  bool HoldsChannel() const { return m_server != nullptr; }
  // Asks the first instance to come to the front, handing it a command line (none: empty)
  // and a value. FALSE when no other instance of our user serves the channel.
  BOOL ActivateOtherInstance(LPCTSTR lpszCmdLine = nullptr, WPARAM wParam = 0) const;
  // Asks the first instance to close with the given exit code. FALSE as above.
  BOOL QuitOtherInstance(int nExitCode = 0) const;

  void SetActivateHandler(ActivateHandler handler);
  void SetCloseHandler(CloseHandler handler);
  // What the first instance does on an activation without a handler of its own: restores
  // the window when it is minimised and brings it to the front, or the box it has open.
  static void BringToFront(HWND window);

  // Handles the requests waiting on the channel now (the thread timer calls it); returns
  // how many were handled. Malformed requests are dropped. Nothing is served before the
  // first instance registered.
  int ServeRequests();

  // The channel's pipe name, "\\.\pipe\CInstanceChecker_MMF_<name>".
  const std::string& ChannelName() const { return m_channel; }

 private:
  struct Server;

  // Takes the channel for this object: ERROR_SUCCESS, ERROR_ALREADY_EXISTS when another
  // instance of ours holds it, or why it cannot be made.
  DWORD TakeChannel();
  BOOL Send(const std::string& request) const;
  // False for a request that is not one of ours.
  bool Handle(const std::string& request);

  std::string m_channel;
  HWND m_window = nullptr;
  ActivateHandler m_on_activate;
  CloseHandler m_on_close;
  std::unique_ptr<Server> m_server;
};
