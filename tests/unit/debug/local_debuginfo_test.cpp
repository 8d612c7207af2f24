// The symbol handler finds separate debug information on this machine only.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/debug/imagehlp.h"
#include "platform/debug/local_debuginfo.h"
#include "platform/debug/context.h"

namespace {

using platform::debug::DebuglinkCandidates;

TEST(LocalDebuginfoTest, DebugLinkCandidatesFollowTheSearchList) {
  struct Case {
    const char* list;
    const char* file;
    const char* link;
    std::vector<std::string> paths;
  } cases[] = {
      {":.debug:/usr/lib/debug", "/usr/lib/x/libfoo.so", "libfoo.debug",
       {"/usr/lib/x/libfoo.debug", "/usr/lib/x/.debug/libfoo.debug", "/usr/lib/debug/usr/lib/x/libfoo.debug"}},
      {"", "/opt/p/prog", "prog", {}},  // the module itself is not its own debug file
      {"-/srv/dbg", "/opt/p/prog", "prog.dbg", {"/srv/dbg/opt/p/prog.dbg"}},
      {":", "/libfoo.so", "libfoo.debug", {"/libfoo.debug", "/libfoo.debug"}},
      {"/usr/lib/debug", "/usr/lib/libfoo.so", "../../etc/passwd", {}},  // a link names a file, never a path
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& candidate : DebuglinkCandidates(c.list, c.file, c.link)) got.push_back(candidate.path);
    EXPECT_EQ(got, c.paths) << c.list << " " << c.file;
  }
  auto unchecked = DebuglinkCandidates("-/srv/dbg:/usr/lib/debug", "/opt/p/prog", "prog.dbg");
  ASSERT_EQ(unchecked.size(), 2u);
  EXPECT_FALSE(unchecked[0].check_crc);
  EXPECT_TRUE(unchecked[1].check_crc);
}

TEST(LocalDebuginfoTest, LookingUpALineInALibraryStartsNoNetworkClient) {
  // The tracer set the handler up before main; a lookup in a library without debugging
  // information of its own (zlib's, whose separate file is not installed) asks for it.
  IMAGEHLP_LINE line{};
  line.SizeOfStruct = sizeof line;
  DWORD displacement = 0;
  ASSERT_NE(SymGetModuleBase(GetCurrentProcess(), reinterpret_cast<DWORD64>(&::zlibVersion)), 0u);
  SymGetLineFromAddr(GetCurrentProcess(), reinterpret_cast<DWORD64>(&::zlibVersion), &displacement, &line);
  std::ifstream maps("/proc/self/maps");
  std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("libdebuginfod"), std::string::npos);
  EXPECT_EQ(text.find("libcurl"), std::string::npos);
}

}  // namespace
