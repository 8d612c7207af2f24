// Helpers of the XML store's tests: log capture, temporary files and a flat view of a
// tree that compares whole trees at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

namespace xmltest {

using LogCapture = test_support::LogCapture;

// Turns the trace ring off while it lives: large trees write a few trace statements per
// node, which only slow the tests down.
class TraceOff {
 public:
  TraceOff() : m_flags(LogGetFlags()) { LogSetFlags(0, 0x1); }
  ~TraceOff() { LogSetFlags(m_flags, 0x1); }
  TraceOff(const TraceOff&) = delete;
  TraceOff& operator=(const TraceOff&) = delete;

 private:
  DWORD m_flags;
};

// A scratch directory with helpers that name and write files in it.
class TempDir : public test_support::ScratchDir {
 public:
  std::string File(const std::string& name) const { return *this / name; }
  std::string Write(const std::string& name, std::string_view bytes) const {
    std::string path = File(name);
    ScratchDir::Write(path, std::string(bytes));
    return path;
  }
};

inline std::string ReadFile(const std::string& path) { return test_support::ScratchDir::Read(path); }

inline std::string ToCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// One line per node in document order: depth, name and text ("-" for none), reading every
// part left in the file the way a caller reaches it.
inline std::string Flatten(xml& tree) {
  std::string out;
  struct Walk {
    xml& tree;
    std::string& out;
    void Node(xmlitem* node, int depth) {
      out += std::to_string(depth) + " <" + std::string(node->Name()) + "> ";
      bool loaded = !(node->Flags() & xmlitem::kContentsLoaded) && (node->Flags() & xmlitem::kContentsOnDisk);
      if (loaded && !node->LoadContents(&tree)) {
        out += "(load failed)\n";
      } else {
        out += node->HasContents() ? "[" + std::string(node->Contents()) + "]\n" : "-\n";
        if (loaded) node->UnloadContents();
      }
      for (xmlitem* child = node->GetFirstChild(&tree); child; child = child->GetNext()) Node(child, depth + 1);
    }
  };
  if (tree.GetRoot()) Walk{tree, out}.Node(tree.GetRoot(), 0);
  return out;
}

inline std::string FlattenText(std::string_view text) {
  xml tree;
  if (!tree.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), xml::kNoContentsLimit, xml::kNoLevelLimit, 0))
    return "(rejected)";
  return Flatten(tree);
}

}  // namespace xmltest
