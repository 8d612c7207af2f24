// One question to the desktop's file chooser, asked on a thread of its own so that the
// user-interface thread keeps running its loop meanwhile.
//
// The thread opens its own connection to the session bus, listens for the portal's
// Response signal (before it calls, so that a quick answer is not missed), calls OpenFile
// or SaveFile and waits for the answer on the request path it expects or on the one the
// portal's reply names. It tells every change of stage
// through `changed`, from its own thread. Destroying the call ends the thread; a dialog
// the portal still shows is closed (Request.Close, and the portal also closes the
// requests of a connection that leaves the bus).
//
// A caller that stops waiting while the portal has not yet taken the call lets the call
// go instead: the portal may make its request, and put its dialog up, long after (its
// back end may be slow to start), and a Close sent before then reaches nothing.
//
// The call itself sets no time limit: the user may take as long as they like once the
// dialog is up, and the caller decides how long to wait for the portal to show it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/portal/bus_loop.h"
#include "platform/portal/file_chooser_request.h"

namespace platform::portal {

class FileChooserCall {
 public:
  enum class Stage {
    Connecting,   // to the session bus
    Asked,        // the call is on its way; the portal has not answered it yet
    Shown,        // the portal took the call; its dialog is up
    Chosen,       // the user chose: uris
    Cancelled,    // the user cancelled (Cancel, Escape or the dialog's close box)
    Ended,        // an answer not understood, or the portal left the bus while its dialog was up
    Unavailable,  // no bus, no portal, or the portal refused the call: no dialog was shown
  };
  struct Status {
    Stage stage = Stage::Connecting;
    std::vector<std::string> uris;
    std::string detail;  // why, for Ended and Unavailable
  };

  // bus_address "" is the user's session bus.
  FileChooserCall(FileChooserRequest request, std::function<void()> changed, std::string bus_address = "");
  ~FileChooserCall();
  FileChooserCall(const FileChooserCall&) = delete;
  FileChooserCall& operator=(const FileChooserCall&) = delete;

  Status Current() const;
  static bool Final(Stage stage) { return stage >= Stage::Chosen; }

  // The caller waits no more: `changed` is not called once this returns, and the call
  // goes on by itself only to close the portal's dialog, at once where the request is
  // known and otherwise as soon as the portal's reply names it; then it ends. A call
  // still waiting for that reply when the process exits ends then.
  static void LetGo(std::unique_ptr<FileChooserCall> call);

 private:
  void Run();
  bool Connect();
  bool Ask();
  void Wait();
  void CloseDialog();
  sd_bus_message* NewClose(const std::string& path);
  void SendFirstClose();
  void Set(Stage stage, std::string detail = "", std::vector<std::string> uris = {});
  bool Stopping() const;
  bool LetGone() const;
  bool Finished() const { return m_finished; }

  static int OnReply(sd_bus_message* reply, void* self, sd_bus_error* error);
  static int OnFirstClose(sd_bus_message* reply, void* self, sd_bus_error* error);
  static int OnResponse(sd_bus_message* signal, void* self, sd_bus_error* error);
  static int OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error* error);

  const FileChooserRequest m_request;
  const std::function<void()> m_changed;
  const std::string m_address;
  WakeEvent m_stop_event;

  // The thread's own: the connection, its subscriptions and the request's path.
  BusPtr m_bus;
  SlotPtr m_call_slot;
  SlotPtr m_response_slot;
  SlotPtr m_owner_slot;
  std::string m_expected_path;  // from the handle token
  std::string m_request_path;   // as the portal's reply names it
  // The Close a call let go sends at once on the expected path: the request may not exist
  // yet, and then it closes nothing.
  enum class FirstClose { NotSent, Sent, Closed, Missed };
  FirstClose m_first_close = FirstClose::NotSent;
  SlotPtr m_first_close_slot;

  // Held while `changed` runs, so that LetGo can wait for a call of it to end.
  std::mutex m_notify_mutex;
  mutable std::mutex m_mutex;
  Status m_status;
  bool m_stop = false;
  bool m_let_go = false;
  std::atomic<bool> m_finished{false};
  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace platform::portal
