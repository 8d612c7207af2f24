// The exchanges the machine serves: each request read from the PC is answered through the
// command table, the file store and the armed faults, and its reply scheduled.
#include "tools/termsim/lib/crc32.h"
#include "tools/termsim/lib/engine.h"
#include "tools/termsim/lib/responder.h"

namespace termsim {

void Engine::OnPacket(int connection, const Packet& packet, std::size_t wire_size) {
  std::uint64_t now = m_config.clock.Now();
  Keep(records, PacketRecord{PacketRecord::From::Pc, connection, now, packet, wire_size});
  // A late reply is at the PC before the machine takes its next request.
  SendQueuedPackets();
  auto reader = m_readers.find(connection);
  if (reader == m_readers.end()) return;
  if (auto request = reader->second.Feed(packet, now)) Handle(*request);
}

void Engine::Handle(const Request& request) {
  if (request.kind == Request::Kind::Ping) return;  // the machine never answers a ping
  std::string exchange;
  ReplyPlan plan = Answer(request, exchange);
  plan = faults.Apply(std::move(plan.packets), exchange);
  Schedule(plan);
  if (m_leave_after_reply) {
    m_queue.push_back(*m_leave_after_reply);
    m_leave_after_reply.reset();
  }
}

ReplyPlan Engine::Answer(const Request& request, std::string& exchange) {
  ReplyPlan plan;
  switch (request.kind) {
    case Request::Kind::Command: {
      exchange = CommandTable::VerbOf(request.text);
      Keep(commands, request.text);
      Observe(request.text);
      m_handling = true;
      Reply reply = table.Dispatch(request.text);
      m_handling = false;
      plan.packets = CommandReply(reply, request.transaction);
      break;
    }
    case Request::Kind::Upload:
      exchange = "UPLOAD";
      files.Put(request.name, {request.data, request.time, TerminalTimeNow()});
      Observe("UPLOAD " + request.name + " (" + std::to_string(request.data.size()) + " bytes)");
      // The safe core takes the file without a word.
      if (!safe_mode) plan.packets = UploadReply(Crc32(request.data), request.transaction);
      break;
    case Request::Kind::Download:
      exchange = "DOWNLOAD";
      Observe("DOWNLOAD " + request.name);
      plan.packets = DownloadReply(request, files);
      break;
    case Request::Kind::Ping: break;
  }
  return plan;
}

void Engine::Schedule(const ReplyPlan& plan) {
  std::uint64_t due = m_config.clock.Now() + (plan.late ? plan.delay_ms : 0);
  for (std::size_t i = 0; i < plan.packets.size(); ++i) {
    if (plan.leave_after && i == *plan.leave_after) break;
    due += plan.packets[i].pause_ms;
    m_queue.push_back({Scheduled::Kind::Send, due, plan.packets[i], -1, false});
  }
  if (plan.leave_after) m_queue.push_back({Scheduled::Kind::Leave, due, {}, plan.return_after_ms, safe_mode});
}

}  // namespace termsim
