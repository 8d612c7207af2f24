// A command round trip through the link ("STAT" answered "01 busy") against the simulated
// machine answering at once, over the emulator pipe and the fake HID device. Each call is
// timed on its own; the median and the 99th percentile are reported as counters. The
// Raw benchmarks do the same exchange with bare socket calls against the same machine:
// what the link adds on top of them is its software overhead. The LargeReply benchmarks
// time a 64 KB reply (1093 data packets, sent by the machine at once) on every transport,
// taken as the terminal-information query takes it; calls that fail are counted.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/terminal/terminal_command.h"
#include "common/log/log.h"
#include "support/scratch_dir.h"
#include "tests/support/usb/usb_test_support.h"
#include "tools/termsim/lib/machine.h"
#include "tools/termsim/lib/packet.h"
#include "usbinterface.h"

namespace {

using termsim::TransportKind;

constexpr int kWarmUpCalls = 5000;  // fills the trace ring once, so its pages are in place

class Timings {
 public:
  Timings() { m_micros.reserve(200000); }
  template <class F>
  bool Time(F call) {
    auto start = std::chrono::steady_clock::now();
    bool ok = call();
    m_micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    return ok;
  }
  void Report(benchmark::State& state) {
    if (m_micros.empty()) return;
    std::sort(m_micros.begin(), m_micros.end());
    state.counters["median_us"] = m_micros[m_micros.size() / 2];
    state.counters["p99_us"] = m_micros[m_micros.size() * 99 / 100];
  }

 private:
  std::vector<double> m_micros;
};

termsim::MachineConfig Config(TransportKind kind, const test_support::ScratchDir& dir) {
  termsim::MachineConfig config;
  config.transport = kind;
  config.device_root = dir / "root";
  config.pipe_dir = dir / "pipes";
  return config;
}

void AnswerBusy(termsim::Machine& machine) {
  machine.OnCommand("STAT", [](const std::string&) { return termsim::Reply::Coded("01 busy"); });
}

// The link: the search, the connection and the command layer, as the program uses them.
struct LinkSession {
  explicit LinkSession(TransportKind kind) {
    LogSetFlags(0, 0x2);  // no echo of the log to standard output
    setenv("TAVELON_DEVICE_ROOT", (dir / "root").c_str(), 1);
    setenv("TAVELON_PIPE_DIR", (dir / "pipes").c_str(), 1);
    UsbGlobalInit();
    if (kind == TransportKind::Pipe) StartEmulatorPipes();
    machine = std::make_unique<termsim::Machine>(Config(kind, dir));
    machine->Start();
    AnswerBusy(*machine);
    if (kind == TransportKind::Pipe) machine->WaitForConnections(1);
    for (int i = 0; i < 200 && !link; ++i) link = FindDevice(0);
    if (link) link->ClientInit();
    g_pTerminal = link;
  }
  ~LinkSession() {
    g_pTerminal = nullptr;
    delete link;
    UsbGlobalCleanup();
    CloseEmulatorPipesForTest();
    machine.reset();
  }
  bool Stat() {
    char reply[280];
    return SendTerminalCommand("STAT", reply, sizeof reply) == ReplyBusy;
  }

  test_support::ScratchDir dir;
  std::unique_ptr<termsim::Machine> machine;
  UsbInterface* link = nullptr;
};

// The same exchange with bare socket calls: the PC's two packets out, the reply's three
// packets (header, data, status) back.
struct RawSession {
  explicit RawSession(TransportKind kind) : hid(kind == TransportKind::Hid) {
    if (hid) {
      machine = std::make_unique<termsim::Machine>(Config(kind, dir));
      machine->Start();
      AnswerBusy(*machine);
      fd = Connect(machine->Where());
      return;
    }
    ::mkdir((dir / "pipes").c_str(), 0700);
    int listener = Listen(dir / "pipes/tppipe00");
    machine = std::make_unique<termsim::Machine>(Config(kind, dir));
    machine->Start();
    AnswerBusy(*machine);
    fd = ::accept(listener, nullptr, nullptr);
    ::close(listener);
  }
  ~RawSession() {
    if (fd >= 0) ::close(fd);
    machine.reset();
  }
  static sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return address;
  }
  static int Listen(const std::string& path) {
    int s = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address = Address(path);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(s, 1);
    return s;
  }
  static int Connect(const std::string& path) {
    int s = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address = Address(path);
    return ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? s : -1;
  }
  bool Stat() {
    termsim::Packet header = termsim::MakePacket(termsim::type::kHeader);
    termsim::Put32(header, termsim::off::kCount, 1);
    termsim::Put32(header, termsim::off::kTransaction, ++transaction);
    termsim::Put32(header, termsim::off::kFixedWord, termsim::kFixedWord);
    header[termsim::off::kKind] = 3;
    termsim::Packet command = termsim::MakePacket(termsim::type::kCommand);
    std::memcpy(command.data() + termsim::off::kText, "STAT", 4);
    for (const auto& p : {header, command})
      if (::send(fd, p.data(), p.size(), 0) != static_cast<ssize_t>(p.size())) return false;
    std::uint8_t in[termsim::kPacketSize];
    for (int i = 0; i < 3; ++i)
      if (::recv(fd, in, sizeof in, 0) <= 0) return false;
    return true;
  }

  test_support::ScratchDir dir;
  bool hid;
  std::unique_ptr<termsim::Machine> machine;
  int fd = -1;
  std::uint32_t transaction = 0;
};

template <class Session>
void RoundTrip(benchmark::State& state, TransportKind kind) {
  Session session(kind);
  for (int i = 0; i < kWarmUpCalls; ++i) {
    if (session.Stat()) continue;
    state.SkipWithError("the machine did not answer");
    return;
  }
  Timings timings;
  for (auto _ : state) {
    if (timings.Time([&] { return session.Stat(); })) continue;
    state.SkipWithError("unexpected reply");
    break;
  }
  timings.Report(state);
}

void BM_LinkOverEmulatorPipe(benchmark::State& state) { RoundTrip<LinkSession>(state, TransportKind::Pipe); }
void BM_RawOverEmulatorPipe(benchmark::State& state) { RoundTrip<RawSession>(state, TransportKind::Pipe); }
void BM_LinkOverHid(benchmark::State& state) { RoundTrip<LinkSession>(state, TransportKind::Hid); }
void BM_RawOverHid(benchmark::State& state) { RoundTrip<RawSession>(state, TransportKind::Hid); }

constexpr std::size_t kLargeReplyBytes = 64 * 1024;
constexpr DWORD kLargeReplyBuffer = 102400;  // the terminal-information query's buffer
constexpr int kLargeReplyWarmUpCalls = 20;

void LargeReply(benchmark::State& state, TransportKind kind) {
  LinkSession session(kind);
  const std::string text = "00 " + std::string(kLargeReplyBytes - 3, 'x');
  session.machine->OnCommand("TERMINFO", [&text](const std::string&) { return termsim::Reply::Coded(text); });
  std::vector<char> reply(kLargeReplyBuffer);
  auto call = [&] {
    DWORD bytes = 0;
    return session.link && session.link->SendCommand("TERMINFO", 5000, reply.data(), kLargeReplyBuffer, &bytes) &&
           bytes == text.size();
  };
  for (int i = 0; i < kLargeReplyWarmUpCalls; ++i) call();
  Timings timings;
  int failed = 0;
  for (auto _ : state) {
    if (!timings.Time(call)) ++failed;
  }
  timings.Report(state);
  state.counters["failed"] = failed;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kLargeReplyBytes));
}

void BM_LargeReplyOverEmulatorPipe(benchmark::State& state) { LargeReply(state, TransportKind::Pipe); }
void BM_LargeReplyOverHid(benchmark::State& state) { LargeReply(state, TransportKind::Hid); }
void BM_LargeReplyOverBulk(benchmark::State& state) { LargeReply(state, TransportKind::Bulk); }

BENCHMARK(BM_LinkOverEmulatorPipe)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_RawOverEmulatorPipe)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LinkOverHid)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_RawOverHid)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LargeReplyOverEmulatorPipe)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LargeReplyOverHid)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LargeReplyOverBulk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
