// A reader of data files meets a FIFO, a directory and a device under a file's name, also
// a link to a device named as its files are: it must refuse each at once, with the warning
// entry "<path> is not a regular file" made once, and never wait on the FIFO.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/diagnostic_capture.h"
#include "support/fifo_guard.h"
#include "support/scratch_dir.h"

namespace test_support {

struct FileReader {
  const char* name;
  std::function<bool(const std::string&)> reads;  // true when it took the path as its data
};

inline void ExpectOnlyRegularFilesRead(const std::vector<FileReader>& readers, const std::string& extension) {
  ScratchDir dir;
  const std::string fifo = dir / ("pipe" + extension);
  const std::string folder = dir / ("folder" + extension);
  const std::string device_link = dir / ("device" + extension);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::symlink("/dev/null", device_link.c_str()), 0);
  for (const std::string& path : {fifo, folder, std::string("/dev/null"), device_link}) {
    for (const FileReader& reader : readers) {
      SCOPED_TRACE(std::string(reader.name) + " " + path);
      DiagnosticCapture diagnostics;
      bool read = true;
      // No writer ever comes to the FIFO: a reader that opened it as a file would wait.
      EXPECT_TRUE(ReturnsWithoutWaitingOn(fifo, [&] { read = reader.reads(path); }));
      EXPECT_FALSE(read);
      EXPECT_EQ(diagnostics.Count('W', path + " is not a regular file\n"), 1);
    }
  }
}

}  // namespace test_support
