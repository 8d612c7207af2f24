// File download: a machine file (or a part of it) comes back as a header, a file
// information packet, the data packets and a status packet with the CRC-32 of what was
// sent. The PC file is written only after every check has passed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/datetime/datetime.h"
#include "common/fileutil/checksum.h"
#include "common/log/log.h"
#include "common/usb/link_internal.h"
#include "platform/clock/clock.h"
#include "platform/kernel/file_info.h"
#include "platform/kernel/files.h"
#include "usbinterface.h"
#include "platform/kernel/regular_stream.h"

using namespace usbpacket;

namespace {

constexpr DWORD kDefault = 0xFFFFFFFF;
// Passed as the length, together with offset 0, it means the whole file; it is also passed as the
// timeout arguments of SendBuffer and ReceiveBuffer.
constexpr DWORD kReplyWaitMs = 5000;
// Waits: 5 s for the machine's first reply packet, 1 s for the file information after it, and 1 s
// between packets of the body.
constexpr DWORD kFileInfoWaitMs = 1000;
constexpr DWORD kBetweenPacketsMs = 1000;
// Extra zeroed bytes past the file size in the assembly buffer: the copy loop writes every
// packet's whole payload, so a last packet that is only partly file writes past size.
constexpr DWORD kFileSlack = 256;

// Lets unique_ptr release the calloc'd buffers with free rather than delete[].
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// 13 ms a packet and 1000 ms more.
DWORD BodyLimit(DWORD n) {
  // Counts the status packet too (n + 1) and works in 64 bits, so n = 0xFFFFFFFF gives 2^32
  // packets instead of wrapping to 0; the result is capped at 0x7FFFFFFF.
  ULONGLONG limit = (static_cast<ULONGLONG>(n) + 1) * kUsbPacketSize / 5 + 1000;
  return static_cast<DWORD>(std::min<ULONGLONG>(limit, 0x7FFFFFFF));
}

// Writes the file and sets its times; false (logged, nothing left behind) on failure.
bool StoreFile(const char* target, const BYTE* bytes, DWORD size, DWORD flags, DWORD created, DWORD written) {
  // CREATE_ALWAYS creates or truncates the file, opened without sharing; a size of 0 skips
  // WriteFile and leaves an empty file.
  HANDLE file = CreateFileA(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    LOG_W("Could not open PC file %s\n", target);
    return false;
  }
  DWORD done = 0;
  // A short write counts as a failure: the partial file is closed and deleted, so no truncated
  // download remains.
  if (size > 0 && (!WriteFile(file, bytes, size, &done, nullptr) || done != size)) {
    LOG_W("Could not write PC file %s with %i bytes\n", target, size);
    CloseHandle(file);
    DeleteFileA(target);
    return false;
  }
  FILETIME time;
  // Each time is set by its own call, with nullptr for the other times, which SetFileTime leaves
  // unchanged; a time that does not convert, or a SetFileTime that fails, is skipped without
  // failing the store.
  if ((flags & kDownloadSetCreationTime) && TermTimeToFileTime(created, &time)) SetFileTime(file, &time, nullptr, nullptr);
  if ((flags & kDownloadSetWriteTime) && TermTimeToFileTime(written, &time)) SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
  return true;
}

}  // namespace

// Offset 0 with length kDefault leaves the part fields out of the request.
DWORD UsbInterface::DownloadFile(const char* machineName, const char* pcFile, DWORD flags) {
  return DownloadFilePart(machineName, pcFile, 0, kDefault, flags);
}

DWORD UsbInterface::DownloadFilePart(const char* machineName, const char* pcFile, DWORD offset, DWORD length,
                                     DWORD flags) {
  // The lock is held for the whole transfer, including the flush after a failure.
  HardwareLock lock(this);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return kTransferCommError;
  }
  link_internal::ScopedFlag transfer(m_fileTransfer);
  bool refused = false;
  DWORD result = Download(machineName, pcFile, offset, length, flags, refused);
  // A status packet from the machine ends the exchange, so nothing is flushed then; local errors
  // and a too-long name are not flushed either.
  if (!refused && (result == kTransferCommError || result == kTransferProtocolError)) FlushAfterFailure();
  return result;
}

DWORD UsbInterface::Download(const char* machineName, const char* pcFile, DWORD offset, DWORD length, DWORD flags,
                             bool& refused) {
  if (!machineName) return kTransferLocalError;
  if (std::strlen(machineName) > kFileNameChars) return kTransferNameTooLong;
  // Without a PC name the file is stored under the machine's name.
  const char* target = pcFile ? pcFile : machineName;
  DWORD start = GetTickCount();
  // Each request gets a new transaction number, which the reply's header must carry.
  ++m_transaction;
  LOG_I("Downloading file %s transnum (%08u)\n", machineName, m_transaction);

  t_usbpacket request[2];
  BuildHeader(&request[0], kPacketHeader, 0, 0, m_transaction);
  request[0].Put8(kRequestKind, kRequestDownload);
  BuildFileInfo(&request[1], machineName);
  // Part mode goes out whenever either value differs from the whole-file pair; e.g. offset 0 with
  // length 100 is sent as a part request with size 100 and offset 0.
  if (offset != 0 || length != kDefault) {
    request[1].Put32(kMode, kModePart);
    request[1].Put32(kSize, length);
    request[1].Put32(kOffset, offset);
  }
  // Packets left over from an earlier exchange are dropped before the request, so they cannot be
  // read as this reply.
  DiscardStalePackets();
  if (!SendBuffer(request, 2, kDefault, kDefault)) {
    LOG_I("Error sending request\n");
    return kTransferCommError;
  }

  char name[kPacketNameSize];
  t_usbpacket first;
  first.Clear();
  if (!ReceiveBuffer(&first, 1, kReplyWaitMs, kDefault)) {
    LOG_I("No reply I\n");
    return kTransferCommError;
  }
  if (first.Type() == kPacketStatus) {
    BYTE status = first.Get8(kStatus);
    LOG_W("Error %s (%i)\n", PacketText(&first, kStatusText).c_str(), status);
    // Only this path sets refused, which keeps the caller from flushing.
    refused = true;
    // A bare success in place of the file is no file: a protocol failure, not success.
    return status == 0 ? kTransferProtocolError : status;
  }
  if (first.Type() != kPacketHeader) {
    LOG_W("Wrong packet type returned (%s) #%u\n", PacketTypeName(&first, name), first.Get16(kSequence));
    return kTransferProtocolError;
  }
  // A header of another transaction is a communication error, so the caller flushes what follows.
  if (first.Get32(kTransaction) != m_transaction) {
    LOG_W("Wrong transnum\n");
    return kTransferCommError;
  }
  DWORD n = first.Get32(kCount);

  t_usbpacket info;
  info.Clear();
  if (!ReceiveBuffer(&info, 1, kFileInfoWaitMs, kDefault)) {
    LOG_I("No reply II \n");
    return kTransferCommError;
  }
  if (info.Type() != kPacketFileInfo) {
    LOG_W("Wrong packet type returned (%s) #%u\n", PacketTypeName(&info, name), info.Get16(kSequence));
    return kTransferProtocolError;
  }
  DWORD size = info.Get32(kSize);
  DWORD created = info.Get32(kTime);
  DWORD written = info.Get32(kWriteTime);
  // The packet count must fit the size before anything is allocated, so the file buffer
  // holds every packet's payload whatever the machine announced.
  if (n != (static_cast<ULONGLONG>(size) + kDataPayloadSize - 1) / kDataPayloadSize) {
    LOG_W("Size was %u packets %u\n", size, n);
    return kTransferProtocolError;
  }
  LOG_I("Downloading file %s %u bytes\n", machineName, size);
  LOG_T("Expecting %u packets\n", n);
  // Progress counts the n data packets; the closing status is not in the total.
  SetProgressTotal(n);
  ReportProgress(0);
  // Room for n data packets plus the closing status; the size_t cast keeps n + 1 from wrapping to
  // 0 in 32 bits.
  std::unique_ptr<t_usbpacket[], FreeDeleter> room(
      static_cast<t_usbpacket*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(t_usbpacket))));
  if (!room) {
    LOG_W("Error mallocing data for receive buffer\n");
    return kTransferLocalError;
  }
  // The whole body comes in one call: BodyLimit bounds the reception and each packet must follow
  // the previous within 1 s.
  if (!ReceiveBuffer(room.get(), n + 1, BodyLimit(n), kBetweenPacketsMs)) {
    LOG_W("Error getting payload \n");
    ReportProgress(0);
    return kTransferCommError;
  }
  ReportProgress(0);
  LOG_T("Got all data and a status too\n");
  // calloc zeroes the slack too; a size of 0 still gets a buffer of kFileSlack bytes.
  std::unique_ptr<BYTE[], FreeDeleter> bytes(
      static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(size) + kFileSlack, 1)));
  if (!bytes) {
    LOG_I("Error allocing buffer for file\n");
    return kTransferLocalError;
  }
  LOG_T("Malloc OK\n");
  // Each payload is copied before its packet is checked, and any bad packet discards the whole
  // buffer. Sequence numbers are 16 bits, so i is compared as a WORD: packet 65536 must carry 0.
  for (DWORD i = 0; i < n; ++i) {
    std::memcpy(bytes.get() + static_cast<std::size_t>(i) * kDataPayloadSize, room[i].bytes + kPayload,
                kDataPayloadSize);
    if (room[i].Get16(kSequence) != static_cast<WORD>(i)) {
      LOG_I("packetnum err : was %i expected %i", room[i].Get16(kSequence), i);
      return kTransferProtocolError;
    }
    if (room[i].Type() != kPacketData) {
      LOG_I("Wrong packettype expected DATA got %s", PacketTypeName(&room[i], name));
      return kTransferProtocolError;
    }
  }
  // The CRC covers only the size file bytes, not the padding of the last packet.
  DWORD crc = Crc32(bytes.get(), size);
  // room[n] is the packet after the last data packet, which must be the status.
  if (room[n].Type() != kPacketStatus) {
    LOG_W("Last package was not a status package\n");
    return kTransferProtocolError;
  }
  if (room[n].Get32(kStatusCrc) != crc) {
    LOG_W("Local CRC %X versus %X\n", crc, room[n].Get32(kStatusCrc));
    return kTransferProtocolError;
  }
  LOG_I("Download Crc is %08X\n", crc);
  NoteThroughput(size, start);
  LOG_I("Effective download throughput is %4.1f kB/sec\n\n", throughput);
  LOG_T("Storing data into %s\n", target);
  // A store failure is a local error, which the caller does not flush.
  return StoreFile(target, bytes.get(), size, flags, created, written) ? kTransferOk : kTransferLocalError;
}

// Writes every byte of source as two hex digits and a space, 16 to a row, and returns the byte sum
// modulo 2^32; a partial last row gets no newline. It returns 0 also when either file cannot be
// opened.
DWORD UsbInterface::DumpFileHex(const char* source, const char* target) {
  LOG_I("dumping %s to %s\n", source, target);
  std::FILE* out = std::fopen(platform::kernel::NativePath(target).c_str(), "w");
  if (!out) {
    LOG_I("Error opening %s\n", target);
    return 0;
  }
  std::FILE* in = platform::kernel::OpenRegularStream(platform::kernel::NativePath(source).c_str());
  if (!in) {
    LOG_I("Error opening %s\n", source);
    std::fclose(out);
    return 0;
  }
  DWORD sum = 0;
  int column = 0;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    sum += static_cast<BYTE>(c);
    std::fprintf(out, "%02X ", c);
    if (++column == 16) {
      std::fputc('\n', out);
      column = 0;
    }
  }
  std::fclose(in);
  std::fclose(out);
  return sum;
}
