/*
 * Wraps an Engine that it owns and forwards every public call to it. Calls that change state pass
 * a lambda to Engine::Locked, and reads pass one to Engine::Inspect, which returns that lambda's
 * result. The Wait calls build predicates over the engine's fields and hand them to
 * Engine::WaitUntil, which calls them under the machine's lock. A Machine is used as Start, any
 * calls, then Stop. The destructor also calls Stop.
 */
#include "tools/termsim/lib/machine.h"

#include "tools/termsim/lib/engine.h"

namespace termsim {

Machine::Machine(MachineConfig config) : m_engine(std::make_unique<Engine>(std::move(config))) {}
// Stop runs in the destructor body, so the engine leaves the bus while m_engine is still alive.
// Members are destroyed only after the body has finished.
Machine::~Machine() { Stop(); }

bool Machine::Start(std::string* error) { return m_engine->Start(error); }
void Machine::Stop() { m_engine->Stop(); }

void Machine::OnCommand(const std::string& verb, CommandHandler handler) {
  m_engine->Locked([&](Engine& e) { e.table.Override(verb, std::move(handler)); });
}

void Machine::ScriptReplies(const std::string& verb, std::vector<Reply> replies) {
  m_engine->Locked([&](Engine& e) { e.table.Script(verb, std::move(replies)); });
}

void Machine::ClearScripts() {
  m_engine->Locked([](Engine& e) { e.table.ClearOverrides(); });
}

void Machine::SetUnknownCommandReply(Reply reply) {
  // The reply is captured by value, so every later unknown verb gets the same reply. The verb text
  // passed to the fallback is ignored.
  m_engine->Locked([&](Engine& e) { e.table.SetFallback([reply](const std::string&) { return reply; }); });
}

void Machine::AddCommand(const std::string& verb, CommandHandler handler) {
  m_engine->Locked([&](Engine& e) { e.table.Add(verb, std::move(handler)); });
}

void Machine::EditDealer(const std::function<void(DealerState&)>& edit) {
  // The caller's edit runs inside Locked, so it must not call back into this Machine unless
  // Engine::Locked allows re-entry.
  m_engine->Locked([&](Engine& e) { edit(e.dealer); });
}

void Machine::SetDeckInTray(bool deck) {
  EditDealer([deck](DealerState& d) { d.deck_in_tray = deck; });
}

void Machine::PressButton() {
  EditDealer([](DealerState& d) { d.button_pressed = true; });
}

void Machine::Arm(const FaultSpec& fault) {
  m_engine->Locked([&](Engine& e) { e.faults.Arm(fault); });
}

void Machine::ClearFaults() {
  m_engine->Locked([](Engine& e) { e.faults.Clear(); });
}

void Machine::SendLogLine(const std::string& text) {
  m_engine->Locked([&](Engine& e) {
    // Unlike stream lines, a log line sent this way is kept in the dealer's log lines. It is also
    // queued, and both steps happen in one locked call.
    e.dealer.log_lines.push_back(text);
    e.QueueUnasked(MakeLogLine(text));
  });
}

void Machine::SendUserStatus(std::int8_t value) {
  m_engine->Locked([&](Engine& e) { e.QueueUnasked(MakeUserStatus(value)); });
}

void Machine::Stream(const UnaskedStream& stream) {
  m_engine->Locked([&](Engine& e) { e.StartStream(stream); });
}

void Machine::PutFile(const std::string& name, const std::string& bytes, std::uint32_t write_time) {
  // The same write_time fills both time fields of the stored file.
  m_engine->Locked([&](Engine& e) { e.files.Put(name, {bytes, write_time, write_time}); });
}

std::optional<StoredFile> Machine::GetFile(const std::string& name) const {
  return m_engine->Inspect([&](Engine& e) { return e.files.Get(name); });
}

std::vector<std::string> Machine::FileNames() const {
  return m_engine->Inspect([](Engine& e) { return e.files.Names(); });
}

void Machine::Reboot(const RebootOptions& options) {
  // All three reboot options go to ScheduleLeave, so the leave waits for leave_after_ms and the
  // return waits for away_ms.
  m_engine->Locked([&](Engine& e) { e.ScheduleLeave(options.away_ms, options.safe_mode, options.leave_after_ms); });
}

void Machine::Unplug() {
  // Passes -1 in place of an away time, unlike Reboot, together with the current safe_mode.
  m_engine->Locked([](Engine& e) { e.ScheduleLeave(-1, e.safe_mode); });
}

void Machine::Replug(bool safe_mode) {
  m_engine->Locked([&](Engine& e) { e.ScheduleReturn(safe_mode); });
}

void Machine::Stall(bool stalled) {
  m_engine->Locked([stalled](Engine& e) { e.stalled = stalled; });
}

std::vector<PacketRecord> Machine::Records() const {
  // Copies the engine's records into a new vector under the lock, so the caller gets a snapshot
  // that later packets do not change.
  return m_engine->Inspect([](Engine& e) { return std::vector(e.records.begin(), e.records.end()); });
}

std::vector<std::string> Machine::Commands() const {
  return m_engine->Inspect([](Engine& e) { return std::vector(e.commands.begin(), e.commands.end()); });
}

std::vector<std::string> Machine::Violations() const {
  return m_engine->Inspect([](Engine& e) { return std::vector(e.violations.begin(), e.violations.end()); });
}

std::vector<std::string> Machine::Errors() const {
  return m_engine->Inspect([](Engine& e) { return std::vector(e.errors.begin(), e.errors.end()); });
}

void Machine::ClearRecords() {
  // Clears all four logs in one locked call, so a reader never sees some of them cleared and
  // others not.
  m_engine->Locked([](Engine& e) {
    e.records.clear();
    e.commands.clear();
    e.violations.clear();
    e.errors.clear();
  });
}

bool Machine::Plugged() const {
  return m_engine->Inspect([](Engine& e) { return e.Plugged(); });
}

bool Machine::SafeMode() const {
  return m_engine->Inspect([](Engine& e) { return e.safe_mode; });
}

std::size_t Machine::ConnectionCount() const {
  return m_engine->Inspect([](Engine& e) { return e.ConnectionCount(); });
}

int Machine::Number() const {
  return m_engine->Inspect([](Engine& e) { return e.Number(); });
}

std::string Machine::Where() const {
  return m_engine->Inspect([](Engine& e) { return e.Where(); });
}

std::string Machine::Serial() const {
  return m_engine->Inspect([](Engine& e) { return e.Serial(); });
}

void Machine::SetObserver(std::function<void(const std::string&)> observer) {
  m_engine->Locked([&](Engine& e) { e.observer = std::move(observer); });
}

bool Machine::WaitUntil(const std::function<bool()>& pred, std::uint32_t timeout_ms) {
  return m_engine->WaitUntil(pred, timeout_ms);
}

bool Machine::WaitForCommands(std::size_t count, std::uint32_t timeout_ms) {
  Engine& e = *m_engine;
  // Commands count from the last ClearRecords, not from this call. With count 3 and two commands
  // already recorded, the wait returns true after one more command.
  return e.WaitUntil([&] { return e.commands.size() >= count; }, timeout_ms);
}

bool Machine::WaitForConnections(std::size_t count, std::uint32_t timeout_ms) {
  Engine& e = *m_engine;
  return e.WaitUntil([&] { return e.ConnectionCount() >= count; }, timeout_ms);
}

bool Machine::WaitForPlugged(bool plugged, std::uint32_t timeout_ms) {
  Engine& e = *m_engine;
  // Compares with ==, so the same wait serves both plugging and unplugging.
  return e.WaitUntil([&] { return e.Plugged() == plugged; }, timeout_ms);
}

}  // namespace termsim
