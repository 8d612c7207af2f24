// The XML store reads regular files only: a FIFO, a directory or a device given as a
// document's path is refused at once, with a warning entry that names it, and is never
// waited on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "common/xml/xml.h"
#include "support/diagnostic_capture.h"
#include "support/fifo_guard.h"
#include "support/scratch_dir.h"

namespace {

struct Reader {
  const char* name;
  std::function<bool(const std::string&)> reads;  // true when it took the path as a document
};

const Reader kReaders[] = {
    {"xml::Open", [](const std::string& path) { return xml().Open(path.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0); }},
    {"xml::LoadElementFromFile", [](const std::string& path) { return xml().LoadElementFromFile("record", path.c_str()); }},
};

TEST(XmlFileKinds, OnlyRegularFilesAreRead) {
  test_support::ScratchDir dir;
  const std::string fifo = dir / "pipe.xml";
  const std::string folder = dir / "folder.xml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const std::string& path : {fifo, folder, std::string("/dev/null")}) {
    for (const Reader& reader : kReaders) {
      SCOPED_TRACE(std::string(reader.name) + " " + path);
      test_support::DiagnosticCapture diagnostics;
      bool read = true;
      // No writer ever comes to the FIFO: a reader that opened it as a file would wait.
      EXPECT_TRUE(test_support::ReturnsWithoutWaitingOn(fifo, [&] { read = reader.reads(path); }));
      EXPECT_FALSE(read);
      EXPECT_TRUE(diagnostics.Has('W', path + " is not a regular file\n"));
    }
  }
}

}  // namespace
