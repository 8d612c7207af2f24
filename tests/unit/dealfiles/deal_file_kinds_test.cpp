// The deal-file readers read regular files only: a FIFO, a directory or a device given as
// a deal file's path, also through a link named as a deal file, is refused at once, with
// a warning entry that names it, and is never waited on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dealfiles/dealfiles.h"
#include "platform/afx/cstring.h"
#include "support/file_kinds.h"

namespace {

// A reader as the helper runs it: true when it took the path as a deal file.
template <BOOL (*read)(const CString&, std::vector<t_deal>*)>
bool Reads(const std::string& path) {
  std::vector<t_deal> deals;
  return read(path.c_str(), &deals) != FALSE;
}

const std::vector<test_support::FileReader> kReaders = {
    {"ReadDealFile", Reads<ReadDealFile>}, {"ReadBriFile", Reads<ReadBriFile>}, {"ReadDupFile", Reads<ReadDupFile>}};

TEST(DealFileKinds, OnlyRegularFilesAreRead) { test_support::ExpectOnlyRegularFilesRead(kReaders, ".bri"); }

}  // namespace
