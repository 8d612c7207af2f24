#include "platform/portal/file_chooser_call.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform::portal {
namespace {

// Tells the portal which of our requests this is; unique for the process, so also for
// each connection.
std::string NextHandleToken() {
  static std::atomic<unsigned> counter{0};
  return "tavelon" + std::to_string(++counter);
}

std::string ErrnoText(int r) { return std::strerror(r < 0 ? -r : r); }

constexpr char kResponseMatch[] =
    "type='signal',sender='org.freedesktop.portal.Desktop',interface='org.freedesktop.portal.Request',"
    "member='Response',path_namespace='/org/freedesktop/portal/desktop/request'";

// Calls let go, kept until their threads have ended. At exit the destroyed calls end
// their threads as any destroyed call does.
struct LingeringCalls {
  std::mutex mutex;
  std::vector<std::unique_ptr<FileChooserCall>> calls;
};

LingeringCalls& Lingering() {
  static LingeringCalls lingering;
  return lingering;
}

constexpr char kOwnerChangedMatch[] =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.freedesktop.portal.Desktop'";

}  // namespace

FileChooserCall::FileChooserCall(FileChooserRequest request, std::function<void()> changed, std::string bus_address)
    : m_request(std::move(request)),
      m_changed(std::move(changed)),
      m_address(std::move(bus_address)),
      m_thread([this] { Run(); }) {}

FileChooserCall::~FileChooserCall() {
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_stop = true;
  }
  m_stop_event.Set();
  if (m_thread.joinable()) m_thread.join();
}

FileChooserCall::Status FileChooserCall::Current() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_status;
}

void FileChooserCall::Set(Stage stage, std::string detail, std::vector<std::string> uris) {
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Final(m_status.stage)) return;
    m_status = Status{stage, std::move(uris), std::move(detail)};
  }
  std::lock_guard<std::mutex> notifying(m_notify_mutex);
  if (m_changed && !LetGone()) m_changed();
}

bool FileChooserCall::Stopping() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_stop;
}

bool FileChooserCall::LetGone() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_let_go;
}

void FileChooserCall::LetGo(std::unique_ptr<FileChooserCall> call) {
  if (!call) return;
  {
    std::lock_guard<std::mutex> notifying(call->m_notify_mutex);
    std::lock_guard<std::mutex> hold(call->m_mutex);
    call->m_let_go = true;
  }
  call->m_stop_event.Set();
  LingeringCalls& lingering = Lingering();
  std::lock_guard<std::mutex> hold(lingering.mutex);
  // Those that have ended are done with; their threads have nothing left to run.
  std::erase_if(lingering.calls, [](const std::unique_ptr<FileChooserCall>& c) { return c->Finished(); });
  lingering.calls.push_back(std::move(call));
}

void FileChooserCall::Run() {
  if (!m_stop_event.Valid()) {
    Set(Stage::Unavailable, "no wake-up descriptor: " + ErrnoText(errno));
  } else if (Connect() && !LetGone() && Ask()) {
    Wait();
    if (Stopping() || LetGone()) CloseDialog();
  }
  // The subscriptions hold the connection; it closes (after sending what is queued) once
  // they are gone.
  m_call_slot.reset();
  m_first_close_slot.reset();
  m_response_slot.reset();
  m_owner_slot.reset();
  m_bus.reset();
  m_finished = true;
}

// Until the answer, or until the call is stopped, or, once let go, until the portal's
// request is closed or known.
void FileChooserCall::Wait() {
  for (;;) {
    // Cleared before the flags are read, so that a wake-up set after this is not lost.
    m_stop_event.Clear();
    const Stage stage = Current().stage;
    if (Stopping() || Final(stage)) return;
    if (LetGone()) {
      // The portal may have made the request already and only be late with its reply;
      // whether the first Close found it, its answer tells.
      if (m_first_close == FirstClose::NotSent) SendFirstClose();
      if (m_first_close == FirstClose::Closed) return;
      if (stage == Stage::Shown && m_first_close == FirstClose::Missed) return;
    }
    int r = StepBus(m_bus.get(), m_stop_event.Fd());
    if (r < 0) {
      bool shown = Current().stage == Stage::Shown;
      Set(shown ? Stage::Ended : Stage::Unavailable, "the connection to the session bus ended: " + ErrnoText(r));
    }
  }
}

bool FileChooserCall::Connect() {
  int r = OpenBus(m_address, &m_bus);
  if (r < 0) {
    Set(Stage::Unavailable, "no session bus: " + ErrnoText(r));
    return false;
  }
  // A call let go before it was asked has nothing to close: it ends here.
  while (!Stopping() && !LetGone()) {
    r = sd_bus_is_ready(m_bus.get());
    if (r > 0) return true;
    if (r == 0) r = StepBus(m_bus.get(), m_stop_event.Fd());
    if (r < 0) {
      Set(Stage::Unavailable, "the session bus refused the connection: " + ErrnoText(r));
      return false;
    }
  }
  return false;
}

bool FileChooserCall::Ask() {
  sd_bus* bus = m_bus.get();
  const char* unique = nullptr;
  int r = sd_bus_get_unique_name(bus, &unique);
  std::string token = NextHandleToken();
  if (r >= 0) m_expected_path = ExpectedRequestPath(unique, token);
  // Subscribed before the call: the bus handles our messages in order, so the portal's
  // answer cannot come before the subscription holds. It covers every request path, as a
  // portal older than the handle token answers on a path it names only in its reply.
  sd_bus_slot* response_slot = nullptr;
  if (r >= 0) r = sd_bus_add_match_async(bus, &response_slot, kResponseMatch, OnResponse, nullptr, this);
  m_response_slot.reset(response_slot);
  sd_bus_slot* owner_slot = nullptr;
  if (r >= 0) r = sd_bus_add_match_async(bus, &owner_slot, kOwnerChangedMatch, OnOwnerChanged, nullptr, this);
  m_owner_slot.reset(owner_slot);
  sd_bus_message* call = nullptr;
  if (r >= 0) {
    r = sd_bus_message_new_method_call(bus, &call, kPortalService, kPortalPath, kFileChooserInterface,
                                       m_request.save ? "SaveFile" : "OpenFile");
  }
  MessagePtr owned_call(call);
  if (r >= 0) r = AppendFileChooserArguments(call, m_request, token);
  // No time limit of the bus's own: the caller keeps the clock.
  sd_bus_slot* call_slot = nullptr;
  if (r >= 0) r = sd_bus_call_async(bus, &call_slot, call, OnReply, this, UINT64_MAX);
  m_call_slot.reset(call_slot);
  if (r < 0) {
    Set(Stage::Unavailable, "the call could not be made: " + ErrnoText(r));
    return false;
  }
  Set(Stage::Asked);
  return true;
}

// Also while the reply is still on its way: the portal may have put its dialog up already,
// on the path the handle token gives.
void FileChooserCall::CloseDialog() {
  Stage stage = Current().stage;
  if (stage != Stage::Asked && stage != Stage::Shown) return;
  if (m_first_close == FirstClose::Closed) return;
  sd_bus_message* close = NewClose(m_request_path.empty() ? m_expected_path : m_request_path);
  if (!close) return;
  MessagePtr owned(close);
  sd_bus_message_set_expect_reply(close, 0);
  sd_bus_send(m_bus.get(), close, nullptr);
}

sd_bus_message* FileChooserCall::NewClose(const std::string& path) {
  sd_bus_message* close = nullptr;
  if (path.empty() ||
      sd_bus_message_new_method_call(m_bus.get(), &close, kPortalService, path.c_str(), kRequestInterface, "Close") < 0) {
    return nullptr;
  }
  return close;
}

void FileChooserCall::SendFirstClose() {
  m_first_close = FirstClose::Missed;
  sd_bus_message* close = NewClose(m_expected_path);
  if (!close) return;
  MessagePtr owned(close);
  sd_bus_slot* slot = nullptr;
  if (sd_bus_call_async(m_bus.get(), &slot, close, OnFirstClose, this, UINT64_MAX) < 0) return;
  m_first_close_slot.reset(slot);
  m_first_close = FirstClose::Sent;
}

int FileChooserCall::OnFirstClose(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto* call = static_cast<FileChooserCall*>(self);
  call->m_first_close = sd_bus_message_is_method_error(reply, nullptr) ? FirstClose::Missed : FirstClose::Closed;
  return 0;
}

int FileChooserCall::OnReply(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto* call = static_cast<FileChooserCall*>(self);
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    std::string text = error && error->name ? error->name : "error";
    if (error && error->message) text += std::string(": ") + error->message;
    call->Set(Stage::Unavailable, "the portal refused the call: " + text);
    return 0;
  }
  const char* path = nullptr;
  if (sd_bus_message_read(reply, "o", &path) <= 0) {
    call->Set(Stage::Unavailable, "the portal's reply holds no request");
    return 0;
  }
  call->m_request_path = path;
  call->Set(Stage::Shown);
  return 0;
}

int FileChooserCall::OnResponse(sd_bus_message* signal, void* self, sd_bus_error*) {
  auto* call = static_cast<FileChooserCall*>(self);
  const char* path = sd_bus_message_get_path(signal);
  if (!path || (path != call->m_expected_path && path != call->m_request_path)) return 0;  // another request's
  PortalResponse response;
  int r = ReadResponse(signal, &response);
  if (r < 0) {
    call->Set(Stage::Ended, "the portal's answer could not be read: " + ErrnoText(r));
  } else if (response.code == 0) {
    call->Set(Stage::Chosen, "", std::move(response.uris));
  } else if (response.code == 1 || response.code == 2) {
    // 2 is the desktop's answer to Escape or the dialog's close box: the user's cancel as
    // much as the Cancel button's 1.
    call->Set(Stage::Cancelled);
  } else {
    call->Set(Stage::Ended, "the portal ended the dialog with response " + std::to_string(response.code));
  }
  return 0;
}

int FileChooserCall::OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error*) {
  auto* call = static_cast<FileChooserCall*>(self);
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &old_owner, &new_owner) <= 0 || *new_owner) return 0;
  bool shown = call->Current().stage == Stage::Shown;
  call->Set(shown ? Stage::Ended : Stage::Unavailable, "the portal left the session bus");
  return 0;
}

}  // namespace platform::portal
