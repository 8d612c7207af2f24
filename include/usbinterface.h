// usbinterface: the link to the dealing machine. UsbInterface is the connection to one
// machine, built by the device discovery (FindDevice) on one of three transports: two
// bulk pipes, a HID device, or a pipe to a machine emulator. It moves packets
// (t_usbpacket), runs the command exchange and the ping, transfers files, and offers the
// machine's service commands. Every exchange and transfer holds the machine's ticket lock
// (HardwareLock) while it runs.
//
// Everything here runs on one thread. Completion routines of the HID and emulator
// transports (RXDone, TXDone) run only inside the link's own alertable waits. Results are
// BOOL (1 success) or, for the file transfers, a code: 0 success, 2 mismatch after an
// upload, 6 communication failure, 7 protocol failure, 10 machine-side name too long, 12
// local file or memory failure, or the machine's refusal status of a download.
#pragma once

#include <deque>
#include <string>

#include "common/usb/device_list.h"
#include "common/usb/usb_packet.h"
#include "common/version/version.h"
#include "platform/kernel/overlapped_types.h"

class CString;
class xml;

// One line of the machine's own log.
struct t_logstr {
  char text[64];
};

using ProgressCallback = void (*)(void* context, DWORD percent);

// How a command exchange ended, for a caller that names the machine's answer in an entry
// of its own: the link's entries cannot say which page asked, or why.
struct CommandEnd {
  enum Kind : BYTE {
    kNoReply,     // no first packet came whole: not sent, none in time, its transfer failed, the lock not taken
    kData,        // a header, data packets and a closing status: the reply is in the buffer
    kBareStatus,  // a lone status packet of 0
    kRefused,     // a lone status packet with another code: status and text say which
    kFaulty,      // what came could not be taken as a reply: text says what was wrong
  };
  Kind kind = kNoReply;
  BYTE status = 0;   // kRefused: the status packet's code
  std::string text;  // kRefused: the status packet's text; kFaulty: the fault
};

// Download flags: set the PC file's creation time (a no-op on Linux) and its last-write
// time from the machine's reply.
constexpr DWORD kDownloadSetCreationTime = 1;
constexpr DWORD kDownloadSetWriteTime = 2;

// Transfer results.
constexpr DWORD kTransferOk = 0;
constexpr DWORD kTransferMismatch = 2;
constexpr DWORD kTransferCommError = 6;
constexpr DWORD kTransferProtocolError = 7;
constexpr DWORD kTransferNameTooLong = 10;
constexpr DWORD kTransferLocalError = 12;

class UsbInterface {
 public:
  // Builds the connection of device's machine: device's connection field points here
  // afterwards, and a copy of the record joins the connection list.
  explicit UsbInterface(Device* device);
  ~UsbInterface();
  UsbInterface(const UsbInterface&) = delete;
  UsbInterface& operator=(const UsbInterface&) = delete;

  // Takes the handles: write is the bulk write pipe, or INVALID_HANDLE_VALUE for HID and
  // emulator connections. A bulk connection is armed at once; always 1.
  BOOL Init(HANDLE readOrHid, HANDLE write);
  // HID and emulator: arms reception (the always-pending read); 1 at once when armed.
  BOOL ClientInit();
  // Cancels and closes everything; the machine's entry leaves the connection list.
  void CloseDevice();

  // Packet transfer. timeout -1: n x 3 + 1000 ms; packetTimeout -1: no limit between
  // packets. During a file transfer, bulk connections allow 50000 ms more on both limits.
  BOOL ReceiveBuffer(t_usbpacket* out, DWORD n, DWORD timeout, DWORD packetTimeout);
  BOOL SendBuffer(const t_usbpacket* packets, DWORD n, DWORD timeout, DWORD packetTimeout);
  // Reads and discards what the machine has queued; returns the bytes discarded (a user
  // status among them is kept as the last one). On HID and emulator connections it drains
  // the receive queue until nothing more arrives. Past its first 20 ms it ends when
  // nothing more comes (on bulk, also when what comes is sent unasked), and after a second
  // at the latest, however long the machine keeps sending.
  DWORD FlushReceiveBuffer();

  BOOL LockBuffer();
  BOOL ReleaseBuffer();
  BOOL LockLog();
  BOOL ReleaseLog();

  void SetProgressCallback(void* context, ProgressCallback callback);
  void SetProgressTotal(DWORD total);
  // -1 reports 100 %, 0 reports 0 %, other counts at most every 100 ms as count/total.
  void ReportProgress(DWORD count);

  DWORD GetTerminalId() const { return m_device.id; }
  // The ids under which a machine runs its safe core.
  BOOL IsSafeMode() const;

  // The command exchange (with and without the ticket lock) and the ping. A lone status
  // packet of 0 and a data reply of 0 bytes both succeed with *replyBytes 0; *end, when
  // given, tells them apart, and says how a failed exchange ended.
  BOOL SendCommand(const char* command, DWORD timeout, char* reply, DWORD replySize, DWORD* replyBytes,
                   CommandEnd* end = nullptr);
  BOOL DoSendCommand(const char* command, DWORD timeout, char* reply, DWORD replySize, DWORD* replyBytes,
                     CommandEnd* end = nullptr);
  BOOL Ping();

  // The machine's XML queries ("TERMINFO", "DIR") into tree, and the version query that
  // fills the four versions below; defined with the firmware update (common_firmware).
  BOOL Terminfo(xml& tree, DWORD flag);
  BOOL Termdir(xml& tree, DWORD flag);
  BOOL GetVersionInfo();
  BOOL GetVersionInfo(xml& tree);

  // File transfers; see the result codes above. The PC file of an upload is read only
  // when it is a regular file (anything else: the warning "<path> is not a regular file").
  DWORD UploadFile(const char* pcFile, const char* machineName);
  DWORD DownloadFile(const char* machineName, const char* pcFile, DWORD flags);
  DWORD DownloadFilePart(const char* machineName, const char* pcFile, DWORD offset, DWORD length, DWORD flags);
  // Diagnostic: source's bytes as "%02X " text, 16 a line; returns their sum.
  DWORD DumpFileHex(const char* source, const char* target);

  // Service commands.
  BOOL EraseFile(const char* machineName);
  BOOL GetLog(DWORD argument);
  BOOL Settime();
  BOOL SetActive(int value);
  BOOL SetAttention(int value);
  // What the machine sent unasked.
  BOOL GetTerminalLog(CString& out);
  BOOL HasUserStatus() const;
  BOOL UserStatusChanged(DWORD flags);
  const t_usbpacket* GetUserStatus() const { return &m_userStatus; }
  BOOL DeadlinePassed(DWORD ms);
  void SetTerminate() { m_terminating = TRUE; }
  BOOL Terminating() const { return m_terminating; }

  // State the discovery and the tests look at.
  void SetEmulator(BOOL emulator) { m_emulator = emulator; }
  BOOL IsEmulator() const { return m_emulator; }
  BOOL IsBulk() const { return m_bulk; }
  BOOL IsArmed() const { return m_armed; }
  // HID and emulator: a read is pending, so what the machine sends is filed.
  BOOL IsReceiving() const { return m_receiving; }
  DWORD TransactionNumber() const { return m_transaction; }
  DWORD IoErrors() const { return m_ioErrors; }
  std::size_t QueuedPackets() const { return m_receiveQueue.size(); }
  std::size_t LogLineCount() const { return m_machineLog.size(); }
  const Device& GetDevice() const { return m_device; }
  // The control block of the pending read; RXDone finds its connection through it.
  OVERLAPPED* ReceiveBlock() { return &m_receiveBlock; }

  // The machine's four firmware versions, filled by the version query.
  Version Userversion, Avrversion, Coreversion, SafeCoreversion;
  // kB per second of the last successful upload or download.
  double throughput = 0.0;
  // The HID product string, empty for the other transports.
  char product[80] = {};

 private:
  friend void RXDone(DWORD error, DWORD bytes, OVERLAPPED* block);
  friend void TXDone(DWORD error, DWORD bytes, OVERLAPPED* block);

  struct Deadlines;
  Deadlines StartDeadlines(DWORD n, DWORD timeout) const;
  BOOL InterruptReceive(t_usbpacket* out, DWORD n, DWORD packetTimeout, Deadlines& limits);
  BOOL InterruptSend(const t_usbpacket* packets, DWORD n, Deadlines& limits);
  BOOL WaitForPendingWrite(const Deadlines& limits);
  BOOL BulkReceive(t_usbpacket* out, DWORD n, DWORD packetTimeout, Deadlines& limits);
  BOOL BulkSend(const t_usbpacket* packets, DWORD n, DWORD packetTimeout, Deadlines& limits);
  // The flushes of FlushReceiveBuffer; each ends by drainEnd at the latest (after one more
  // read), however long the machine keeps sending.
  DWORD BulkFlush(DWORD drainEnd);
  DWORD InterruptFlush(DWORD drainEnd);
  // Bulk: starts the standing read unless it is started already; FALSE when it cannot be.
  BOOL StartStandingRead();
  // Bulk: files what the standing read has taken in since the last receive (a user
  // status is kept, a machine log line dropped, anything else logged as "Another packet
  // has arrived %s" and discarded). It waits only briefly: once for what came right behind
  // packets sent unasked, and after each packet of a reply. When something of a reply was
  // among it, the pipe is flushed, as the rest of that reply may still be coming. The look
  // and its flush together end by the drain limit, however long the machine keeps sending.
  void DiscardBulkArrivals();
  // Takes what RXDone has filed, logging each packet ("Another packet has arrived %s").
  DWORD DiscardQueued();
  // Before an exchange: discards what arrived since the last one (HID and emulator: what
  // waiting completions filed; bulk: what the standing read took in), so that a late
  // reply of an earlier exchange, or a packet the machine sent unasked, is never taken for
  // this one's reply.
  void DiscardStalePackets();
  // After a failed exchange: what the machine still sends of it is flushed.
  void FlushAfterFailure();
  BOOL StoreLogLine(const t_usbpacket& report);
  void StoreUserStatus(const t_usbpacket& report);
  // Bulk: TRUE for a packet the machine sends unasked, filed as a bulk receive files it (a
  // user status kept, a log line dropped); FALSE for one of an exchange.
  BOOL FileUnasked(const t_usbpacket& packet);

  BOOL Exchange(const char* command, DWORD timeout, char* reply, DWORD replySize, DWORD* replyBytes, CommandEnd& end);
  BOOL ReceiveReplyBody(const t_usbpacket& header, char* reply, DWORD replySize, DWORD* replyBytes, CommandEnd& end);
  DWORD Upload(const char* pcFile, const char* machineName);
  DWORD Download(const char* machineName, const char* pcFile, DWORD offset, DWORD length, DWORD flags, bool& refused);
  void NoteThroughput(DWORD bytes, DWORD startTick);
  // A command with one number (SETACTIVE, ATTENTION) under the lock, without reply data.
  BOOL ValueCommand(const char* format, int value, const char* failure);

  DWORD m_deadline = 0xFFFFFFFF;
  DWORD m_transaction = 0;
  BOOL m_armed = FALSE;
  BOOL m_bulk = FALSE;
  BOOL m_emulator = FALSE;
  DWORD m_ioErrors = 0;
  Device m_device;
  HANDLE m_readHandle;
  HANDLE m_writeHandle;
  HANDLE m_bufferMutex;
  OVERLAPPED m_receiveBlock{};
  std::deque<t_usbpacket> m_receiveQueue;
  BYTE m_receiveBuffer[6500] = {};
  BOOL m_inService = FALSE;
  BOOL m_receiving = FALSE;  // a read is pending (HID and emulator)
  OVERLAPPED m_sendBlock{};
  std::deque<t_usbpacket> m_sendQueue;
  t_usbpacket m_currentSend{};
  BOOL m_sendDone = FALSE;
  BOOL m_writePending = FALSE;  // a write is started and its TXDone has not run yet
  t_usbpacket m_userStatus{};
  int m_lastUserStatus = -1;
  DWORD m_userStatusChanges = 0;
  HANDLE m_logMutex;
  std::deque<t_logstr> m_machineLog;
  DWORD m_packetsWritten = 0;
  DWORD m_progressTotal = 0;
  ProgressCallback m_progressCallback = nullptr;
  void* m_progressContext = nullptr;
  DWORD m_nextProgressTick = 0;
  BOOL m_busy = FALSE;
  BOOL m_terminating = FALSE;
  // A file transfer runs: its bulk transfers get the extra time a firmware image needs.
  BOOL m_fileTransfer = FALSE;
  // Bulk: the standing read, one unit long, kept pending on the read pipe between
  // receives. Bulk input waits in the machine until a read asks for it, so without one a
  // packet the machine sends unasked would wait there for the next exchange's receive; with
  // it, what comes is taken in at once, and like a HID device's reports it is carried out
  // by this thread's alertable waits, so looking at it before an exchange costs no wait.
  // The next receive or flush takes it over as its first read, so it is never cancelled
  // while the machine may answer into it. Its result is read from the block.
  OVERLAPPED m_standingBlock{};
  BYTE m_standingUnit[kBulkUnitSize] = {};
  BOOL m_standing = FALSE;  // started, and not yet taken over
};

// The per-machine ticket lock, taken around each exchange and transfer: construct it on
// the connection, call Lock, do the work; the destructor returns the ticket on every path.
class HardwareLock {
 public:
  explicit HardwareLock(UsbInterface* connection) : m_connection(connection) {}
  ~HardwareLock();
  HardwareLock(const HardwareLock&) = delete;
  HardwareLock& operator=(const HardwareLock&) = delete;

  // Draws a ticket and waits (500 ms steps, not alertable) while more than ten are ahead;
  // 0 after 120 s (a critical entry) or when the connection is terminating.
  BOOL Lock();

 private:
  UsbInterface* m_connection;
};

// Completion routines of the HID and emulator transports.
void RXDone(DWORD error, DWORD bytes, OVERLAPPED* block);
void TXDone(DWORD error, DWORD bytes, OVERLAPPED* block);

// The search: opens every machine not open yet (bulk, HID, then emulator pipes while they
// are switched on) and hands out the first unclaimed connection (id 0) or the connection of
// the machine with the id (claimed or not); null when there is none.
UsbInterface* FindDevice(DWORD id);
// The HID probe: opens at most one machine per call.
UsbInterface* TestConnect();
// The emulator probe: turns the first pipe with a new client into a connection.
UsbInterface* OpenEmulatorDevice();
// Creates the ten emulator pipes "\\.\pipe\tppipe00" to "tppipe09" and switches the
// emulator probe on; 1 when all ten wait for a client.
BOOL StartEmulatorPipes();
