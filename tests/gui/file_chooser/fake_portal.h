// A stand-in for the desktop portal on a private bus: it owns org.freedesktop.portal.Desktop,
// serves OpenFile and SaveFile of org.freedesktop.portal.FileChooser, records every call and
// answers as the test says. It runs on a thread of its own, as a portal is another process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/portal/bus_loop.h"

namespace file_chooser_test {

class FakePortal {
 public:
  struct Filter {
    std::string name;
    std::vector<std::pair<std::uint32_t, std::string>> patterns;
    bool operator==(const Filter&) const = default;
  };
  struct Call {
    std::string method;
    std::string sender;
    std::string parent_window;
    std::string title;
    std::string handle_token;
    std::optional<bool> modal;
    std::vector<Filter> filters;
    std::optional<Filter> current_filter;
    std::optional<std::string> current_folder;
    std::optional<std::string> current_name;
    std::vector<std::string> other_options;
  };
  enum class Mode {
    Answer,   // reply with the request path, then send the set answer at once
    Hold,     // reply with the request path; the test sends the answer with Respond
    Silent,   // never reply to the call
    OwnPath,  // as Answer, but on a request path of the portal's own choosing
    Late,     // make no request and no reply until the test says MakeLateRequest
  };

  explicit FakePortal(const std::string& bus_address);
  ~FakePortal();
  bool Running() const { return m_running; }

  void SetMode(Mode mode);
  void SetAnswer(std::uint32_t code, std::vector<std::string> uris);
  // Runs on the portal's thread when a call has arrived (and been recorded).
  void SetOnCall(std::function<void()> on_call);

  // From any thread: sends the answer to the last held call.
  void Respond(std::uint32_t code, std::vector<std::string> uris);
  // From any thread: the portal leaves the bus, as when it crashes.
  void Vanish();
  // From any thread: the last call held by Late gets its request and the reply naming it,
  // as from a portal whose back end was slow to start.
  void MakeLateRequest();

  std::vector<Call> Calls() const;
  int Closes() const;
  // Waits until at least `closes` Close calls have come; false after `limit` without.
  bool WaitForCloses(int closes, std::chrono::milliseconds limit);
  // Waits until the connection with this unique name has left the bus. The bus hands
  // over everything that connection sent before it says so, so Closes() is complete then.
  void WaitUntilGone(const std::string& name);

 private:
  struct Command {
    bool vanish = false;
    bool late_request = false;
    std::uint32_t code = 0;
    std::vector<std::string> uris;
  };

  void Run();
  void RunCommands();
  int Serve(sd_bus_message* call, const char* method);
  void Answer(const std::string& path, std::uint32_t code, const std::vector<std::string>& uris);
  void MakeRequest(const std::string& path);
  static int OnOpenFile(sd_bus_message* call, void* self, sd_bus_error* error);
  static int OnSaveFile(sd_bus_message* call, void* self, sd_bus_error* error);
  static int OnClose(sd_bus_message* call, void* self, sd_bus_error* error);
  static int OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error* error);

  platform::portal::BusPtr m_bus;
  platform::portal::SlotPtr m_object;
  platform::portal::SlotPtr m_owner_changes;
  std::vector<platform::portal::SlotPtr> m_requests;
  std::vector<platform::portal::MessagePtr> m_unanswered;
  platform::portal::WakeEvent m_wake;
  std::string m_last_request;
  platform::portal::MessagePtr m_late_call;

  mutable std::mutex m_mutex;
  Mode m_mode = Mode::Answer;
  std::uint32_t m_code = 0;
  std::vector<std::string> m_uris;
  std::function<void()> m_on_call;
  std::vector<Call> m_calls;
  std::vector<Command> m_commands;
  int m_closes = 0;
  std::condition_variable m_closes_changed;
  std::set<std::string> m_gone;
  std::condition_variable m_gone_changed;
  bool m_stop = false;
  bool m_running = false;
  std::thread m_thread;
};

}  // namespace file_chooser_test
