/*
 * Turns the machine's answers into lists of outgoing packets, each wrapped by Out. DataReply
 * frames bytes as a header, data packets and a status. CommandReply picks a framing by the reply's
 * form. DownloadReply looks up the file, cuts out a part when the request asks for one, and closes
 * with the CRC32 of what was sent.
 */
#include "tools/termsim/lib/responder.h"

#include <algorithm>

#include "tools/termsim/lib/crc32.h"

namespace termsim {
namespace {

constexpr std::uint8_t kNoSuchFile = 2;
constexpr std::uint8_t kBadRange = 3;

OutPacket Out(const Packet& p) { return OutPacket{p, 0}; }

void AppendData(std::vector<OutPacket>& out, const std::string& bytes) {
  std::size_t n = DataPacketCount(bytes.size());
  // Packet i carries bytes i*60 to i*60+59, and substr shortens the last one. For example, 130
  // bytes travel as 60, 60 and 10.
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(Out(MakeData(static_cast<std::uint16_t>(i), std::string_view(bytes).substr(i * kDataPayload, kDataPayload))));
}

}  // namespace

std::vector<OutPacket> DataReply(const std::string& bytes, std::uint32_t transaction, std::uint8_t status) {
  std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  // The header gives the number of data packets and the total byte count.
  std::vector<OutPacket> out{Out(MakeHeader(transaction, static_cast<std::uint32_t>(DataPacketCount(size)), size))};
  AppendData(out, bytes);
  out.push_back(Out(MakeStatus(status, "", 0, transaction)));
  return out;
}

std::vector<OutPacket> CommandReply(const Reply& reply, std::uint32_t transaction) {
  switch (reply.form) {
    case Reply::Form::Text: return DataReply(reply.text, transaction);
    case Reply::Form::Status: return {Out(MakeStatus(reply.status, reply.status_text, 0, transaction))};
    // A silent reply yields an empty list, so nothing is sent.
    case Reply::Form::Silent: break;
  }
  return {};
}

std::vector<OutPacket> UploadReply(std::uint32_t crc, std::uint32_t transaction) {
  return {Out(MakeStatus(0, "", crc, transaction))};
}

std::vector<OutPacket> DownloadReply(const Request& request, const FileStore& files) {
  auto file = files.Get(request.name);
  if (!file) return {Out(MakeStatus(kNoSuchFile, "no such file", 0, request.transaction))};
  std::string bytes = file->bytes;
  if (request.mode == FileMode::Part) {
    // An offset equal to the file size passes and gives an empty part. A length past the end is
    // cut by substr, so a 100-byte file read at offset 90 for 50 bytes sends 10 bytes.
    if (request.offset > bytes.size()) return {Out(MakeStatus(kBadRange, "bad range", 0, request.transaction))};
    bytes = bytes.substr(request.offset, request.length);
  }
  std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  std::vector<OutPacket> out{Out(MakeHeader(request.transaction, static_cast<std::uint32_t>(DataPacketCount(size)), size)),
                             Out(MakeFileInfo(request.name, size, file->write_time, file->create_time))};
  AppendData(out, bytes);
  // The CRC covers only the bytes sent, not the whole file.
  out.push_back(Out(MakeStatus(0, "", Crc32(bytes), request.transaction)));
  return out;
}

}  // namespace termsim
