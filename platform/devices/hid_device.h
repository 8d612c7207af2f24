// An open HID device: hidraw's character device, or on a fake device tree a SOCK_SEQPACKET
// socket that speaks what the kernel speaks (65-byte output reports in, input reports
// without the report id out). Its input is drained into a ring of NumInputBuffers
// reports, dropping the oldest when full; reads take whole reports from the ring, each
// with its report-id byte in front. While nobody reads, the I/O service drains it; a
// reader with a completion routine drains it in its own alertable waits.
//
// While somebody reads (a read is pending, or a finished read's routine has not run yet)
// a full ring is not overrun: the rest stays in the descriptor until a read makes room.
// A device on the bus cannot outrun a reader that keeps up; a socket can send a whole
// reply at once, and dropping its front would lose what the reader is about to take.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/hid_sysfs.h"
#include "platform/devices/share_table.h"
#include "platform/kernel/overlapped.h"

namespace platform::devices {

class HidDevice : public platform::kernel::AsyncStream {
 public:
  static constexpr ULONG kDefaultInputBuffers = 32;
  static constexpr ULONG kMinInputBuffers = 2;
  static constexpr ULONG kMaxInputBuffers = 512;

  // CreateFileA's opener for HidInterfacePath paths. Share modes are enforced within the
  // process and, through flock, against other processes on real nodes.
  static HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD creation, DWORD flags);

  const HidrawInfo& Info() const { return m_info; }
  size_t InputReportLength() const { return m_layout.input_bytes + 1; }
  ULONG NumInputBuffers();
  bool SetNumInputBuffers(ULONG count);

 protected:
  DWORD Validate(const platform::kernel::IoRequest& request) override;
  DWORD TryTransfer(platform::kernel::IoRequest& request) override;
  std::uint32_t WantEvents(bool reads_pending, bool writes_pending, bool connect_pending) override;
  void OnEvents(std::uint32_t events) override;
  void CloseLocked() override;

 private:
  HidDevice(HidrawInfo info, ReportLayout layout, platform::kernel::UniqueFd fd, bool socket, bool reads,
            std::unique_ptr<ShareClaim> claim);
  void DrainLocked();
  // Someone is taking input: a read is pending or a finished one not yet delivered.
  bool ReaderActiveLocked() const;
  void StoreReportLocked(const BYTE* data, size_t length);
  DWORD WriteLocked(platform::kernel::IoRequest& request);

  HidrawInfo m_info;
  ReportLayout m_layout;
  platform::kernel::UniqueFd m_fd;
  bool m_socket;
  bool m_reads;  // opened for reading (a socket always delivers input)
  bool m_gone = false;
  // The descriptor was read until it had nothing more, and no poll has reported input since:
  // reading it again would only fail. Each exchange would otherwise try it three more times.
  bool m_drained = false;
  std::unique_ptr<ShareClaim> m_claim;
  std::deque<std::vector<BYTE>> m_ring;
  ULONG m_capacity = kDefaultInputBuffers;
};

}  // namespace platform::devices
