// The firmware update against the simulated machine: whole updates with reboots and
// reconnection, the result of each step, and the faults of the sequence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/firmware/programming.h"
#include "firmware_fixture.h"
#include "platform/clock/clock.h"
#include "tools/termsim/lib/firmware_images.h"
#include "tools/termsim/lib/packet.h"

namespace {

using namespace firmware;
using termsim::FirmwareState;
using termsim::RebootFault;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The version written into user.bin. The tests also expect it in the PROGNIOS command and in the
// version the machine reports afterwards.
constexpr char kNewUserCode[] = "1.43 09.01.02.03:04.05";

class UpdateTest : public FirmwareTest {
 protected:
  // Rewrites all four files. The loops below call this again in each case to undo the path or
  // content they replaced in the previous case.
  void MakeFiles() {
    core = CoreFile(0x201);
    safeCore = CoreFile(0x201, "safecore.bin");
    user = UserCodeFile(kNewUserCode);
    avr = AvrFile("1.42");
  }
  // Passes the address of m_link, so whatever connection SafeUpdate ends with is the one the test
  // checks and uses next.
  DWORD Update(DWORD flags = 0, const char* legacy = nullptr) {
    return SafeUpdate(&m_link, core.c_str(), safeCore.c_str(), avr.c_str(), user.c_str(), legacy, flags);
  }
  // Counts the FileInfo packets the PC sent, as recorded by the machine. The count is cumulative,
  // so the tests compare it before and after a step.
  int Uploads() const {
    int n = 0;
    for (const auto& r : m_machine->Records())
      if (r.from == termsim::PacketRecord::From::Pc && termsim::TypeOf(r.packet) == termsim::type::kFileInfo) ++n;
    return n;
  }

 public:
  // Public, because the case tables form &UpdateTest::core from a derived test class, and C++ does
  // not allow that for a protected member.
  std::string core, safeCore, user, avr;
};

class FullUpdate : public UpdateTest, public ::testing::WithParamInterface<termsim::TransportKind> {};

// A fresh machine takes the four parts in this order, each followed by a reboot. A second update
// then finds nothing newer to program.
TEST_P(FullUpdate, ProgramsEveryPartWithARebootEachAndThenHasNothingToDo) {
  StartConnected({}, GetParam());
  MakeFiles();
  ASSERT_EQ(Update(), kProgrammed) << m_log.Dump();
  FirmwareState state = MachineState();
  EXPECT_THAT(state.programmed, ElementsAre("PROGFLASH 201", std::string("PROGNIOS ") + kNewUserCode, "PROGAVR 1.42",
                                            "PROGFLASHSAFE 201"));
  EXPECT_EQ(state.reboots, 4);
  EXPECT_THAT(state.refused, IsEmpty());
  EXPECT_THAT(TempFiles(), IsEmpty());
  EXPECT_TRUE(m_log.Has('I', "We're all set :-)\n"));

  // The connection found after the last reboot is ready for work.
  ASSERT_NE(m_link, nullptr);
  // Asking for version info on the connection found after the last reboot shows that it is live,
  // not just present.
  ASSERT_TRUE(m_link->GetVersionInfo());
  EXPECT_TRUE(m_link->SafeCoreversion == Version("201"));
  EXPECT_TRUE(m_link->Userversion == Version(kNewUserCode));

  // Clears the log so that the second run's Dump shows only that run.
  m_log.Reset();
  EXPECT_EQ(Update(), kUpToDate) << m_log.Dump();
  // The list still has four entries, so the second run sent no programming command.
  EXPECT_EQ(MachineState().programmed.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Transports, FullUpdate,
                         ::testing::Values(termsim::TransportKind::Hid, termsim::TransportKind::Bulk),
                         [](const auto& info) { return info.param == termsim::TransportKind::Hid ? "Hid" : "Bulk"; });

using Step = DWORD (*)(UsbInterface**, const char*, DWORD);

// One call of a single step against the given machine versions, with the result, log entry,
// version request and upload that the call must produce.
struct StepCase {
  const char* name;
  // The machine's versions, listed in the order the cases vary them: user code, AVR, core, safe
  // core.
  termsim::FirmwareVersions machine;
  Step step;
  // A member pointer to one of the fixture's file paths. A null pointer means the step gets the
  // nonexistent "missing.bin".
  std::string UpdateTest::*file;
  // Passed unchanged to the step. In the cases, 1 compares versions, 3 programs even an older
  // file, and 5 skips the version request except for the AVR step.
  DWORD flags;
  DWORD result;
  const char* entry;  // an 'I' (trace) or 'W' entry the step writes, "" for none
  char type;
  // Whether the TERMINFO count must rise during the step.
  bool asksVersions;
  bool uploads;
};

// One connected machine serves all cases. Only its versions change between cases, so the counts
// and the programmed list carry over from case to case.
TEST_F(UpdateTest, EachStepComparesVersionsAsItsFlagsSay) {
  StartConnected();
  MakeFiles();
  // Core and safe core at 200, below the 201 of the core files, so steps on these versions have
  // something to program.
  const termsim::FirmwareVersions current{"1.42", "1.41", "200", "200"};
  const StepCase cases[] = {
      {"core equal", {"1.42", "1.41", "201", "200"}, ProgramCore, &UpdateTest::core, 1, kUpToDate, "", 'W', true, false},
      {"core newer", {"1.42", "1.41", "202", "200"}, ProgramCore, &UpdateTest::core, 1, kMachineNewer,
       "Terminal core is newer !\n", 'I', true, false},
      {"core newer, forced", {"1.42", "1.41", "202", "200"}, ProgramCore, &UpdateTest::core, 3, kProgrammed, "", 'W',
       true, true},
      {"core unchecked", {"1.42", "1.41", "202", "200"}, ProgramCore, &UpdateTest::core, 5, kProgrammed, "", 'W', false,
       true},
      {"safe core equal", {"1.42", "1.41", "200", "201"}, ProgramSafeCore, &UpdateTest::safeCore, 1, kUpToDate,
       "SafeCore is up to date\n", 'I', true, false},
      {"safe core newer", {"1.42", "1.41", "200", "300"}, ProgramSafeCore, &UpdateTest::safeCore, 1, kMachineNewer,
       "Terminal safecore is newer !\n", 'I', true, false},
      {"safe core unchecked", {"1.42", "1.41", "200", "300"}, ProgramSafeCore, &UpdateTest::safeCore, 5, kProgrammed,
       "", 'W', false, true},
      {"avr equal", {"1.42", "1.42", "200", "200"}, ProgramAvr, &UpdateTest::avr, 1, kUpToDate, "Avr is up to date\n",
       'I', true, false},
      {"avr newer", {"1.42", "1.50", "200", "200"}, ProgramAvr, &UpdateTest::avr, 1, kMachineNewer,
       "Avrcode is newer in terminal !\n", 'I', true, false},
      {"avr unchecked still asks", {"1.42", "1.50", "200", "200"}, ProgramAvr, &UpdateTest::avr, 5, kProgrammed, "",
       'W', true, true},
      {"user code equal", {kNewUserCode, "1.41", "200", "200"}, ProgramNios2, &UpdateTest::user, 1, kUpToDate,
       "Usercode is up to date\n", 'I', true, false},
      {"user code newer", {"1.50", "1.41", "200", "200"}, ProgramNios2, &UpdateTest::user, 1, kMachineNewer,
       "Usercode is newer in terminal\n", 'I', true, false},
      {"user code on an old core", {"1.42", "1.41", "199", "200"}, ProgramNios2, &UpdateTest::user, 1, kStepFailed,
       "Core version too old  199!\n", 'W', true, false},
      {"user code programmed", current, ProgramNios2, &UpdateTest::user, 1, kProgrammed,
       "Given    usercode compile :  2009.01.02 03.04:05\n", 'I', true, true},
      {"legacy code on a new core", {"1.26.1.5", "1.41", "121", "200"}, ProgramNios1, &UpdateTest::user, 1,
       kStepFailed, "Core version too new 121!\n", 'W', true, false},
      {"missing file", current, ProgramCore, nullptr, 1, kStepFailed, "Corefile missing.bin does not exist\n", 'W',
       false, false},
      {"file without a version", current, ProgramAvr, &UpdateTest::core, 1, kStepFailed,
       "Illigal version in AvrcodeFile\n", 'W', true, false},
  };
  for (const StepCase& c : cases) {
    m_firmware.Edit([&](FirmwareState& s) { s.versions = c.machine; });
    m_log.Reset();
    int asked = CommandCount("TERMINFO");
    int uploads = Uploads();
    // The relative name "missing.bin" does not exist, which produces the step's "Corefile
    // missing.bin does not exist" warning.
    std::string file = c.file ? this->*c.file : std::string("missing.bin");
    EXPECT_EQ(c.step(&m_link, file.c_str(), c.flags), c.result) << c.name << "\n" << m_log.Dump();
    // The next case reuses m_link, so a step that leaves no connection stops the loop here instead
    // of crashing later.
    ASSERT_NE(m_link, nullptr) << c.name;
    // An empty entry means the case checks no particular log line.
    if (*c.entry) {
      EXPECT_TRUE(m_log.Has(c.type, c.entry)) << c.name << "\n" << m_log.Dump();
    }
    // A step with nothing to do writes no warning (the reboot wait's failed pings do).
    if (c.result == kUpToDate || c.result == kMachineNewer) {
      EXPECT_FALSE(m_log.HasType('W')) << c.name << "\n" << m_log.Dump();
    }
    // Compared as booleans, so a case passes whether the step sends one or several TERMINFO
    // requests.
    EXPECT_EQ(CommandCount("TERMINFO") > asked, c.asksVersions) << c.name;
    EXPECT_EQ(Uploads() > uploads, c.uploads) << c.name;
  }
  // Checked once, after all cases: no step, whether it succeeded or failed, left an upload image
  // in TMPDIR.
  EXPECT_THAT(TempFiles(), IsEmpty());
}

TEST_F(UpdateTest, LegacyMachineGetsTheLegacyImageAndOneHardwareReboot) {
  FirmwareState state;
  state.versions = {"1.26.1.5", "1.40", "120", "0"};
  StartConnected(state);
  MakeFiles();
  std::string legacy = LegacyFile();
  ASSERT_EQ(Update(0, legacy.c_str()), kProgrammed) << m_log.Dump();
  EXPECT_THAT(MachineState().programmed,
              ElementsAre("PROGNIOS 1.26.1.6", "PROGFLASH 201", std::string("PROGNIOS ") + kNewUserCode, "HWBOOT",
                          "PROGAVR 1.42", "PROGFLASHSAFE 201"));
  EXPECT_TRUE(m_log.Has('I', "Legacy usercode !!\n"));
  EXPECT_TRUE(m_log.Has('I', "Sending reboot command\n"));
  EXPECT_THAT(TempFiles(), IsEmpty());
  ASSERT_NE(m_link, nullptr);
}

TEST_F(UpdateTest, LegacyMachineMustReportTheLegacyVersionAfterwards) {
  FirmwareState state;
  state.versions = {"1.26.1.5", "1.40", "120", "0"};
  state.next_reboot = RebootFault::KeepsOldVersion;
  StartConnected(state);
  MakeFiles();
  std::string legacy = LegacyFile();
  EXPECT_EQ(Update(0, legacy.c_str()), kStepFailed);
  EXPECT_TRUE(m_log.Has('W', "Illigal version\n")) << m_log.Dump();
  EXPECT_THAT(MachineState().programmed, ElementsAre("PROGNIOS 1.26.1.6"));
}

TEST_F(UpdateTest, MachineOnTheLastLegacyVersionNeedsNoLegacyImage) {
  FirmwareState state;
  state.versions = {"1.26.1.7", "1.40", "200", "0"};
  StartConnected(state);
  MakeFiles();
  ASSERT_EQ(Update(), kProgrammed) << m_log.Dump();
  EXPECT_THAT(MachineState().programmed, ElementsAre("PROGFLASH 201", std::string("PROGNIOS ") + kNewUserCode, "HWBOOT",
                                                     "PROGAVR 1.42", "PROGFLASHSAFE 201"));
}

// The core's 300 is newer than the file's, and the update stops before any part is programmed.
TEST_F(UpdateTest, UpdateStopsAtAPartThatIsNewerInTheMachine) {
  FirmwareState state;
  state.versions.core = "300";
  StartConnected(state);
  MakeFiles();
  EXPECT_EQ(Update(), kMachineNewer);
  EXPECT_TRUE(m_log.Has('W', "Error uploading Core - version is newer\n")) << m_log.Dump();
  EXPECT_THAT(MachineState().programmed, IsEmpty());
}

struct MissingFile {
  const char* name;
  std::string UpdateTest::*file;
  const char* prefix;
};

TEST_F(UpdateTest, UpdateNeedsEveryFile) {
  FirmwareState state;
  state.versions.user = "1.26.1.5";
  StartConnected(state);
  const MissingFile cases[] = {
      {"avr", &UpdateTest::avr, "Avrfile "},
      {"core", &UpdateTest::core, "Corefile "},
      {"safe core", &UpdateTest::safeCore, "Safecore "},
      {"user code", &UpdateTest::user, "Usercode "},
  };
  for (const MissingFile& c : cases) {
    MakeFiles();
    // Replaces exactly one path per case; MakeFiles has restored the other three paths.
    this->*c.file = m_dir / "missing.bin";
    m_log.Reset();
    EXPECT_EQ(Update(), kStepFailed) << c.name;
    EXPECT_TRUE(m_log.Has('W', c.prefix + (m_dir / "missing.bin") + " not found\n")) << c.name << "\n" << m_log.Dump();
    EXPECT_TRUE(m_log.Has('W', "Safe update need more files\n")) << c.name;
  }
  // A machine older than 1.26.1.6 also needs the legacy image.
  MakeFiles();
  m_log.Reset();
  std::string legacy = m_dir / "nowhere.dat";
  EXPECT_EQ(Update(0, legacy.c_str()), kStepFailed);
  EXPECT_TRUE(m_log.Has('W', legacy + " not found\n")) << m_log.Dump();
  EXPECT_THAT(MachineState().programmed, IsEmpty());
}

TEST_F(UpdateTest, SafeCoreMachineTakesTheUserCodeAndCountsAsProgrammed) {
  StartConnected();
  ConnectToSafeCore();
  ASSERT_NE(m_link, nullptr);
  MakeFiles();
  EXPECT_EQ(Update(), kProgrammed) << m_log.Dump();
  EXPECT_TRUE(m_log.Has('W', "Terminal is in safe mode\n"));
  EXPECT_THAT(MachineState().programmed, IsEmpty());  // no command: the safe core programs what it gets
  // The safe core does not answer an upload: the file is there once it has read it all.
  std::optional<termsim::StoredFile> image;
  // Polls the machine's stored files until the converted user code appears or the wait runs out.
  ASSERT_TRUE(m_machine->WaitUntil([&] { return (image = m_machine->GetFile("\\tmp\\NiosCode.bin")).has_value(); },
                                   5000));
  // The stored image must pass the simulator's user-code image check, not merely exist.
  EXPECT_TRUE(termsim::CheckUserCodeImage(image->bytes).ok);
  EXPECT_THAT(TempFiles(), IsEmpty());
}

struct LateFailure {
  const char* name;
  std::function<void()> arm;
  const char* warning;
};

// Each fault strikes after the file has been converted, and the converted image must still be
// removed from TMPDIR.
TEST_F(UpdateTest, FailuresAfterTheConversionLeaveNoTemporaryImage) {
  StartConnected();
  MakeFiles();
  const LateFailure cases[] = {
      {"bad upload CRC", [this] { m_machine->Arm({.fault = termsim::Fault::BadCrc, .exchange = "UPLOAD"}); },
       "Error uploading file\n"},
      {"refused command", [this] { m_machine->ScriptReplies("PROGFLASH", {termsim::Reply::Bare(9, "bad image")}); },
       "Error sending command \n"},
      {"unconvertible file",
       [this] { test_support::ScratchDir::Write(core, std::string(44, 'h') + std::string(0x80001, '\x11')); },
       "Error creating binary file \n"},
  };
  for (const LateFailure& c : cases) {
    // MakeFiles must come before arm, because the last case overwrites the freshly made core file
    // with content that cannot be converted.
    MakeFiles();
    c.arm();
    m_log.Reset();
    // The flags skip the version check, so each case reaches conversion and upload regardless of
    // the machine's versions.
    EXPECT_EQ(ProgramCore(&m_link, core.c_str(), kWaitForReboot | kSkipVersionCheck), kStepFailed) << c.name;
    EXPECT_TRUE(m_log.Has('W', c.warning)) << c.name << "\n" << m_log.Dump();
    EXPECT_THAT(TempFiles(), IsEmpty()) << c.name;
    ASSERT_NE(m_link, nullptr);
  }
  // None of the three failures got as far as a programming command on the machine.
  EXPECT_THAT(MachineState().programmed, IsEmpty());
}

struct RebootCase {
  const char* name;
  RebootFault fault;
  const char* warning;
};

class RebootFaults : public UpdateTest, public ::testing::WithParamInterface<RebootCase> {};

// The core is programmed before the reboot, so PROGFLASH is recorded, but the missing machine
// leaves m_link null and the step failed.
TEST_P(RebootFaults, MachineThatDoesNotComeBackLeavesNoConnection) {
  StartConnected();
  MakeFiles();
  ArmReboot(GetParam().fault);
  EXPECT_EQ(ProgramCore(&m_link, core.c_str(), kWaitForReboot), kStepFailed);
  EXPECT_EQ(m_link, nullptr);
  EXPECT_TRUE(m_log.Has('W', GetParam().warning)) << m_log.Dump();
  EXPECT_TRUE(m_log.Has('W', "Device did no reappear\n"));
  EXPECT_THAT(MachineState().programmed, ElementsAre("PROGFLASH 201"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RebootFaults,
    ::testing::Values(RebootCase{"NeverLeaves", RebootFault::NeverLeaves, "Device newer disappeared !!\n"},
                      RebootCase{"NeverReturns", RebootFault::NeverReturns, "Device newer reappeared !!\n"},
                      // Its safe core shows another id, which the search does not look for.
                      RebootCase{"ReturnsInSafeMode", RebootFault::ReturnsInSafeMode, "Device newer reappeared !!\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
