// The machine's answers, packet by packet: a command's reply (a status packet alone, or a
// header, the data packets and a closing status), the status after an upload, and a
// download's header, file information, data and status with the CRC of what was sent.
#pragma once

#include <vector>

#include "tools/termsim/lib/exchange_reader.h"
#include "tools/termsim/lib/file_store.h"
#include "tools/termsim/lib/framing.h"
#include "tools/termsim/lib/reply.h"

namespace termsim {

// A header, data packets numbered from 0 carrying bytes, and a closing status.
std::vector<OutPacket> DataReply(const std::string& bytes, std::uint32_t transaction, std::uint8_t status = 0);
std::vector<OutPacket> CommandReply(const Reply& reply, std::uint32_t transaction);
std::vector<OutPacket> UploadReply(std::uint32_t crc, std::uint32_t transaction);
// A missing file or a part beyond its end is refused with a status packet alone.
std::vector<OutPacket> DownloadReply(const Request& request, const FileStore& files);

}  // namespace termsim
