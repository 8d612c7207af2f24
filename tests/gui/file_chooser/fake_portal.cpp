/*
 * Serves a file chooser portal on a private D-Bus connection through sd-bus, from a thread of its
 * own. The constructor opens the bus, exports OpenFile and SaveFile, watches NameOwnerChanged and
 * takes the portal name, and only then starts the thread. Each incoming call is parsed into a
 * Call, stored under the mutex and handled as the current Mode says: export a Request object,
 * reply with its path and send Response. Test threads never touch the bus. Respond, Vanish and
 * MakeLateRequest queue Commands and set the wake event, and the portal thread runs them between
 * bus steps. Close calls and departed names are counted under the mutex and signalled through
 * condition variables.
 */
#include "fake_portal.h"

#include <utility>

namespace file_chooser_test {
namespace {

using platform::portal::MessagePtr;
using platform::portal::SlotPtr;

// Prefix of every request path, both those built from the sender and the OwnPath ones.
constexpr char kRequestRoot[] = "/org/freedesktop/portal/desktop/request/";

// The path a portal answers on, from the caller's unique name (":1.42" -> "1_42").
std::string RequestPath(const std::string& sender, const std::string& token) {
  std::string name;
  for (char c : sender.substr(1)) name += c == '.' ? '_' : c;
  return kRequestRoot + name + "/" + token;
}

// Reads one (sa(us)) struct into filter and appends its patterns, so the caller must pass an empty
// filter. It returns 0 when no struct is left (entering gives 0 at the array's end), a negative
// value on error, and 1 after a whole filter.
int ReadFilter(sd_bus_message* m, FakePortal::Filter* filter) {
  int r = sd_bus_message_enter_container(m, 'r', "sa(us)");
  if (r <= 0) return r;
  const char* name = nullptr;
  if ((r = sd_bus_message_read(m, "s", &name)) < 0) return r;
  filter->name = name;
  if ((r = sd_bus_message_enter_container(m, 'a', "(us)")) < 0) return r;
  std::uint32_t kind = 0;
  const char* pattern = nullptr;
  while ((r = sd_bus_message_read(m, "(us)", &kind, &pattern)) > 0) filter->patterns.emplace_back(kind, pattern);
  if (r < 0) return r;
  if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  return 1;
}

// Reads the variant value of one option. The caller has already read the key and stays inside the
// dict entry. An unknown key is recorded by name and its value skipped, so tests can see options
// not modelled here.
int ReadOption(sd_bus_message* m, const std::string& key, FakePortal::Call* call) {
  const char* text = nullptr;
  int flag = 0;
  int r = 0;
  if (key == "handle_token") {
    if ((r = sd_bus_message_read(m, "v", "s", &text)) > 0) call->handle_token = text;
  } else if (key == "current_name") {
    if ((r = sd_bus_message_read(m, "v", "s", &text)) > 0) call->current_name = text;
  } else if (key == "modal") {
    if ((r = sd_bus_message_read(m, "v", "b", &flag)) > 0) call->modal = flag != 0;
  } else if (key == "filters") {
    // A zero result from entering ends the option without error, since ReadCall stops only on
    // negative results.
    if ((r = sd_bus_message_enter_container(m, 'v', "a(sa(us))")) <= 0) return r;
    if ((r = sd_bus_message_enter_container(m, 'a', "(sa(us))")) <= 0) return r;
    FakePortal::Filter filter;
    while ((r = ReadFilter(m, &filter)) > 0) call->filters.push_back(std::exchange(filter, {}));
    if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
    r = sd_bus_message_exit_container(m);
  } else if (key == "current_filter") {
    if ((r = sd_bus_message_enter_container(m, 'v', "(sa(us))")) <= 0) return r;
    FakePortal::Filter filter;
    if ((r = ReadFilter(m, &filter)) <= 0) return r;
    call->current_filter = filter;
    r = sd_bus_message_exit_container(m);
  } else if (key == "current_folder") {
    // The bytes are copied as they are, full length, so a terminating zero byte sent with the path
    // stays in the string.
    if ((r = sd_bus_message_enter_container(m, 'v', "ay")) <= 0) return r;
    const void* bytes = nullptr;
    std::size_t size = 0;
    if ((r = sd_bus_message_read_array(m, 'y', &bytes, &size)) < 0) return r;
    call->current_folder = std::string(static_cast<const char*>(bytes), size);
    r = sd_bus_message_exit_container(m);
  } else {
    call->other_options.push_back(key);
    r = sd_bus_message_skip(m, "v");
  }
  return r;
}

int ReadCall(sd_bus_message* m, FakePortal::Call* call) {
  const char* parent = nullptr;
  const char* title = nullptr;
  int r = sd_bus_message_read(m, "ss", &parent, &title);
  if (r < 0) return r;
  call->parent_window = parent;
  call->title = title;
  if ((r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0) return r;
  // Entering gives 0 after the last dict entry, which ends the loop; every key is handled by
  // ReadOption.
  while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* key = nullptr;
    if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
    if ((r = ReadOption(m, key, call)) < 0) return r;
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(m);
}

}  // namespace

// Any failure returns early with m_running false and no thread, which Running() reports.
FakePortal::FakePortal(const std::string& bus_address) {
  if (platform::portal::OpenBus(bus_address, &m_bus) < 0 || !m_wake.Valid()) return;
  // Static, so the table outlives its registration.
  static const sd_bus_vtable kFileChooser[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", &FakePortal::OnOpenFile, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", &FakePortal::OnSaveFile, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };
  sd_bus_slot* slot = nullptr;
  if (sd_bus_add_object_vtable(m_bus.get(), &slot, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser",
                               kFileChooser, this) < 0) {
    return;
  }
  m_object.reset(slot);
  if (sd_bus_match_signal(m_bus.get(), &slot, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameOwnerChanged", &FakePortal::OnOwnerChanged, this) < 0) {
    return;
  }
  m_owner_changes.reset(slot);
  // The name is taken last, so no client can reach the portal before the methods and the
  // NameOwnerChanged match are in place.
  if (sd_bus_request_name(m_bus.get(), "org.freedesktop.portal.Desktop", 0) < 0) return;
  m_running = true;
  m_thread = std::thread([this] { Run(); });
}

FakePortal::~FakePortal() {
  {
    // The stop flag is set under the mutex and then the wake event is set, so the thread leaves
    // its bus step and sees it. The join comes before any bus object is released, because only the
    // portal thread uses them. Held messages and slots go before the bus they belong to.
    std::lock_guard<std::mutex> hold(m_mutex);
    m_stop = true;
  }
  m_wake.Set();
  if (m_thread.joinable()) m_thread.join();
  m_unanswered.clear();
  m_late_call.reset();
  m_requests.clear();
  m_object.reset();
  m_owner_changes.reset();
  m_bus.reset();
}

void FakePortal::SetMode(Mode mode) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_mode = mode;
}

void FakePortal::SetAnswer(std::uint32_t code, std::vector<std::string> uris) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_code = code;
  m_uris = std::move(uris);
}

void FakePortal::SetOnCall(std::function<void()> on_call) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_on_call = std::move(on_call);
}

void FakePortal::Respond(std::uint32_t code, std::vector<std::string> uris) {
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Every answer goes to m_last_request, the path of the most recent call, not to any one chosen
    // call.
    m_commands.push_back(Command{false, false, code, std::move(uris)});
  }
  m_wake.Set();
}

void FakePortal::Vanish() {
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_commands.push_back(Command{true, false, 0, {}});
  }
  m_wake.Set();
}

void FakePortal::MakeLateRequest() {
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_commands.push_back(Command{false, true, 0, {}});
  }
  m_wake.Set();
}

std::vector<FakePortal::Call> FakePortal::Calls() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_calls;
}

int FakePortal::Closes() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_closes;
}

bool FakePortal::WaitForCloses(int closes, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> hold(m_mutex);
  // Returns the predicate's value when the wait ends; OnClose does the notifying.
  return m_closes_changed.wait_for(hold, limit, [&] { return m_closes >= closes; });
}

void FakePortal::Run() {
  // The stop flag is checked and queued commands run before each bus step. When a Vanish has
  // dropped the bus or StepBus returns a negative result, the thread ends. The wake event is
  // cleared only when StepBus returns 0.
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(m_mutex);
      if (m_stop) return;
    }
    RunCommands();
    if (!m_bus) return;
    int r = platform::portal::StepBus(m_bus.get(), m_wake.Fd());
    if (r < 0) return;
    if (r == 0) m_wake.Clear();
  }
}

void FakePortal::RunCommands() {
  std::vector<Command> commands;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    // The whole queue is taken under the lock and then run without it, so bus work never holds the
    // mutex and tests can queue more meanwhile.
    commands.swap(m_commands);
  }
  for (const Command& command : commands) {
    // Once Vanish has dropped m_bus, the rest of this batch is dropped too.
    if (!m_bus) return;
    if (command.vanish) {
      m_unanswered.clear();
      m_late_call.reset();
      m_requests.clear();
      m_object.reset();
      m_owner_changes.reset();
      m_bus.reset();
    } else if (command.late_request) {
      // With no Late call held, the command does nothing.
      if (!m_late_call) continue;
      MakeRequest(m_last_request);
      sd_bus_reply_method_return(m_late_call.get(), "o", m_last_request.c_str());
      m_late_call.reset();
    } else {
      // Respond answers on the last request path whatever the mode was, so in Answer mode it sends
      // a second Response on the same path.
      Answer(m_last_request, command.code, command.uris);
    }
  }
}

int FakePortal::Serve(sd_bus_message* message, const char* method) {
  Call call;
  call.method = method;
  call.sender = sd_bus_message_get_sender(message);
  // A call that fails to parse gets an InvalidArgs error and is never recorded.
  if (ReadCall(message, &call) < 0) return sd_bus_reply_method_errorf(message, SD_BUS_ERROR_INVALID_ARGS, "bad options");
  Mode mode;
  std::uint32_t code;
  std::vector<std::string> uris;
  std::function<void()> on_call;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_calls.push_back(call);
    mode = m_mode;
    code = m_code;
    uris = m_uris;
    on_call = m_on_call;
  }
  // m_requests is never cleared before Vanish or destruction, so OwnPath numbers keep rising: with
  // two requests already made, the path is the root plus "fake/3". Other modes build the path from
  // the sender and handle_token.
  std::string path = mode == Mode::OwnPath ? std::string(kRequestRoot) + "fake/" + std::to_string(m_requests.size() + 1)
                                           : RequestPath(call.sender, call.handle_token);
  m_last_request = path;
  if (mode == Mode::Late) {
    // Only a reference to the call is kept; a second Late call replaces the first.
    m_late_call.reset(sd_bus_message_ref(message));
  } else if (mode == Mode::Silent) {
    // The request object exists but the call never gets a reply. Its reference is kept in
    // m_unanswered until Vanish or destruction.
    MakeRequest(path);
    m_unanswered.emplace_back(sd_bus_message_ref(message));
  } else {
    MakeRequest(path);
    // The reply goes out before Answer, so the client learns the path before Response is sent on
    // it. Hold leaves the Response to Respond.
    sd_bus_reply_method_return(message, "o", path.c_str());
    if (mode != Mode::Hold) Answer(path, code, uris);
  }
  if (on_call) on_call();
  return 1;
}

void FakePortal::MakeRequest(const std::string& path) {
  static const sd_bus_vtable kRequest[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Close", "", "", &FakePortal::OnClose, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };
  sd_bus_slot* slot = nullptr;
  // If registration fails, no slot is kept and the call still gets its reply naming the path.
  if (sd_bus_add_object_vtable(m_bus.get(), &slot, path.c_str(), "org.freedesktop.portal.Request", kRequest, this) >= 0) {
    m_requests.emplace_back(slot);
  }
}

void FakePortal::Answer(const std::string& path, std::uint32_t code, const std::vector<std::string>& uris) {
  sd_bus_message* signal = nullptr;
  if (sd_bus_message_new_signal(m_bus.get(), &signal, path.c_str(), "org.freedesktop.portal.Request", "Response") < 0) return;
  // Owning the signal releases it on every return path below.
  MessagePtr owned(signal);
  int r = sd_bus_message_append(signal, "u", code);
  if (r >= 0) r = sd_bus_message_open_container(signal, 'a', "{sv}");
  if (r >= 0) r = sd_bus_message_open_container(signal, 'e', "sv");
  if (r >= 0) r = sd_bus_message_append(signal, "s", "uris");
  if (r >= 0) r = sd_bus_message_open_container(signal, 'v', "as");
  if (r >= 0) r = sd_bus_message_open_container(signal, 'a', "s");
  for (const std::string& uri : uris) {
    if (r >= 0) r = sd_bus_message_append(signal, "s", uri.c_str());
  }
  // Closes the string array, the variant, the dict entry and the outer array, in reverse order of
  // opening. Any earlier failure skips the rest and nothing is sent.
  for (int i = 0; i < 4 && r >= 0; ++i) r = sd_bus_message_close_container(signal);
  if (r >= 0) sd_bus_send(m_bus.get(), signal, nullptr);
}

int FakePortal::OnOpenFile(sd_bus_message* call, void* self, sd_bus_error*) {
  // self is the this that was given when the table was registered.
  return static_cast<FakePortal*>(self)->Serve(call, "OpenFile");
}

int FakePortal::OnSaveFile(sd_bus_message* call, void* self, sd_bus_error*) {
  return static_cast<FakePortal*>(self)->Serve(call, "SaveFile");
}

void FakePortal::WaitUntilGone(const std::string& name) {
  std::unique_lock<std::mutex> hold(m_mutex);
  // There is no time limit. Names that left before the call are already in m_gone, so an earlier
  // departure still ends the wait.
  m_gone_changed.wait(hold, [&] { return m_gone.count(name) > 0; });
}

int FakePortal::OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error*) {
  auto* portal = static_cast<FakePortal*>(self);
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  // Only departures count: a non-empty new owner means the name was taken or passed on.
  if (sd_bus_message_read(signal, "sss", &name, &old_owner, &new_owner) <= 0 || *new_owner) return 0;
  {
    std::lock_guard<std::mutex> hold(portal->m_mutex);
    portal->m_gone.insert(name);
  }
  portal->m_gone_changed.notify_all();
  return 0;
}

// Every Close on any request object is counted and answered. The request object stays exported.
int FakePortal::OnClose(sd_bus_message* call, void* self, sd_bus_error*) {
  auto* portal = static_cast<FakePortal*>(self);
  {
    std::lock_guard<std::mutex> hold(portal->m_mutex);
    ++portal->m_closes;
  }
  portal->m_closes_changed.notify_all();
  return sd_bus_reply_method_return(call, "");
}

}  // namespace file_chooser_test
