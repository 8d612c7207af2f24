// File upload: a PC file goes to a name on the machine as one send of a header, a file
// information packet and the data packets; the machine's status packet must carry the
// CRC-32 of the file and the upload's transaction number.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "common/datetime/datetime.h"
#include "common/fileutil/checksum.h"
#include "common/log/log.h"
#include "common/usb/link_internal.h"
#include "platform/clock/clock.h"
#include "platform/kernel/file_info.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "usbinterface.h"

using namespace usbpacket;

namespace {

constexpr DWORD kDefault = 0xFFFFFFFF;
constexpr DWORD kStatusWaitMs = 5000;

// 25.6 ms a packet and 500 ms more; the bare folder name "\tmp\" keeps the send's
// default limit.
DWORD UploadLimit(DWORD packets, const char* machineName) {
  if (strcasecmp(machineName, "\\tmp\\") == 0) return kDefault;
  ULONGLONG limit = static_cast<ULONGLONG>(packets) * 640 / 25 + 500;
  return static_cast<DWORD>(std::min<ULONGLONG>(limit, 0x7FFFFFFF));
}

}  // namespace

void UsbInterface::NoteThroughput(DWORD bytes, DWORD startTick) {
  DWORD elapsed = std::max<DWORD>(GetTickCount() - startTick, 1);
  throughput = bytes * 1000.0 / (elapsed * 1024.0);
}

DWORD UsbInterface::UploadFile(const char* pcFile, const char* machineName) {
  HardwareLock lock(this);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return kTransferCommError;
  }
  link_internal::ScopedFlag transfer(m_fileTransfer);
  DWORD result = Upload(pcFile, machineName);
  if (result == kTransferCommError || result == kTransferProtocolError) FlushAfterFailure();
  return result;
}

DWORD UsbInterface::Upload(const char* pcFile, const char* machineName) {
  if (!pcFile) return kTransferLocalError;
  const char* lDestName = machineName ? machineName : pcFile;
  if (std::strlen(lDestName) > kFileNameChars) return kTransferNameTooLong;
  // A regular file only, as every data file is read: a device such as /dev/zero would be
  // sent as an empty file, over the machine file of that name.
  platform::kernel::ScopedHandle file(OpenRegularFileA(pcFile, 0));
  if (!file.IsOpen()) {
    LOG_I("Error opening %s\n", pcFile);
    return kTransferLocalError;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.Get(), &info)) {
    LOG_I("Error getting fileinfo %s\n", pcFile);
    return kTransferLocalError;
  }
  // The size field has 32 bits; a larger file cannot travel.
  if (info.nFileSizeHigh != 0) {
    LOG_W("File too large %s\n", pcFile);
    return kTransferLocalError;
  }
  DWORD size = info.nFileSizeLow;
  DWORD n = size / kDataPayloadSize + (size % kDataPayloadSize ? 1 : 0);
  ++m_transaction;
  LOG_I("Sending file with size %i (%08X)\n", size, m_transaction);
  std::vector<t_usbpacket> packets;
  try {
    packets.resize(static_cast<std::size_t>(n) + 2);
  } catch (const std::bad_alloc&) {
    LOG_W("Error malloc'ing data for buffer\n");
    return kTransferLocalError;
  }
  BuildHeader(&packets[0], kPacketHeader, 0, n, m_transaction);
  packets[0].Put8(kRequestKind, kRequestUpload);
  BuildFileInfo(&packets[1], lDestName);
  packets[1].Put32(kSize, size);
  packets[1].Put32(kTime, FileTimeToTermTime(&info.ftLastWriteTime));
  DWORD crc = 0;
  for (DWORD i = 0; i < n; ++i) {
    t_usbpacket& data = packets[i + 2];
    BuildData(&data, static_cast<WORD>(i));
    DWORD got = 0;
    if (!ReadFile(file.Get(), data.bytes + kPayload, kDataPayloadSize, &got, nullptr)) {
      LOG_I("Error reading file \n");
      return kTransferLocalError;
    }
    crc = Crc32Continue(data.bytes + kPayload, got, crc);
  }
  file.Close();
  packets[0].Put32(kHeaderCrc, crc);
  DWORD start = GetTickCount();

  SetProgressTotal(n + 2);
  ReportProgress(0);
  DiscardStalePackets();
  if (!SendBuffer(packets.data(), n + 2, UploadLimit(n, lDestName), kDefault)) {
    LOG_W("Error sending data \n");
    return kTransferCommError;
  }
  ReportProgress(0);
  packets = {};
  // The safe core takes the file without a word.
  if (IsSafeMode()) return kTransferOk;

  t_usbpacket status;
  status.Clear();
  if (!ReceiveBuffer(&status, 1, kStatusWaitMs, kDefault)) {
    LOG_I("No status reply \n");
    return kTransferCommError;
  }
  if (status.Type() != kPacketStatus) {
    LOG_I("Wrong packet type returned\n");
    return kTransferProtocolError;
  }
  DWORD crcBack = status.Get32(kStatusCrc);
  DWORD transactionBack = status.Get32(kStatusTransaction);
  if (crcBack == crc && transactionBack == m_transaction) {
    NoteThroughput(size, start);
    LOG_I("Effective upload throughput is %4.1f kB/sec\n\n", throughput);
    return kTransferOk;
  }
  LOG_W("CRC      was %08X %08X\n", crcBack, crc);
  LOG_W("transnum was %08i %08u\n", transactionBack, m_transaction);
  return kTransferMismatch;
}
