// The XML store reads regular files only: a FIFO, a directory or a device given as a
// document's path is refused at once, with a warning entry that names it, and is never
// waited on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/xml/xml.h"
#include "support/file_kinds.h"

namespace {

const std::vector<test_support::FileReader> kReaders = {
    {"xml::Open", [](const std::string& path) { return xml().Open(path.c_str(), xml::kNoContentsLimit, xml::kNoLevelLimit, 0); }},
    {"xml::LoadElementFromFile", [](const std::string& path) { return xml().LoadElementFromFile("record", path.c_str()); }},
};

TEST(XmlFileKinds, OnlyRegularFilesAreRead) { test_support::ExpectOnlyRegularFilesRead(kReaders, ".xml"); }

}  // namespace
