// Writing a tree as XML text, to a file or into a caller's buffer. Parts left in the file
// are loaded on the way and freed again. An element's text is written after its children,
// where the parser looks for it, so that what is written reads back without loss; texts
// are escaped in both forms.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlescape.h"
#include "common/xml/xmltrace.h"

class XmlBufferWriter {
 public:
  XmlBufferWriter(char* buffer, size_t size) : m_buffer(buffer), m_size(size) {}
  // Fails when the piece would leave no room for the final NUL.
  bool Put(std::string_view piece) {
    if (m_used + piece.size() >= m_size) {
      LOG_W("buffer too small\n");
      return false;
    }
    std::memcpy(m_buffer + m_used, piece.data(), piece.size());
    m_used += piece.size();
    return true;
  }
  size_t Used() const { return m_used; }

 private:
  char* m_buffer;
  size_t m_size;
  size_t m_used = 0;
};

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n";

// A node being written, with the parts loaded for it.
struct Frame {
  xmlitem* node;
  bool loadedChildren;
  bool loadedContents;
};

bool LoadParts(xml* tree, Frame& frame) {
  xmlitem* node = frame.node;
  DWORD flags = node->Flags();
  frame.loadedChildren = frame.loadedContents = false;
  if ((flags & xmlitem::kChildrenOnDisk) && !(flags & xmlitem::kChildrenLoaded)) {
    if (!node->LoadChildren(tree)) {
      LOG_W("Error loading tree\n");
      return false;
    }
    frame.loadedChildren = true;
  }
  if ((flags & xmlitem::kContentsOnDisk) && !(flags & xmlitem::kContentsLoaded)) {
    if (!node->LoadContents(tree)) {
      LOG_W("Error loading contents\n");
      return false;
    }
    frame.loadedContents = true;
  }
  return true;
}

void UnloadParts(xml* tree, const Frame& frame) {
  if (frame.loadedContents) frame.node->UnloadContents();
  if (frame.loadedChildren) frame.node->UnloadChildren(tree);
}

// Walks the tree below top in document order without recursion (a file may nest deeper
// than the stack allows) and hands each node to the writer: Open and Close around the
// children of a node that has some, Leaf for one that has none. Stops at the first
// failure; every part loaded on the way is freed again.
template <class Writer>
bool WriteTree(xml* tree, xmlitem* top, Writer& writer) {
  std::vector<Frame> open;
  Frame frame{top, false, false};
  bool ok = true;
  for (;;) {
    if (!LoadParts(tree, frame)) {
      UnloadParts(tree, frame);
      ok = false;
      break;
    }
    int level = static_cast<int>(open.size());
    if (xmlitem* child = frame.node->FirstChildInMemory()) {
      if (!writer.Open(*frame.node, level)) {
        UnloadParts(tree, frame);
        ok = false;
        break;
      }
      open.push_back(frame);
      frame = Frame{child, false, false};
      continue;
    }
    ok = writer.Leaf(*frame.node, level);
    UnloadParts(tree, frame);
    // Up to the next node to write: a next sibling, or the parents that end here.
    xmlitem* next = nullptr;
    while (ok && !open.empty() && !(next = frame.node->GetNext())) {
      frame = open.back();
      open.pop_back();
      ok = writer.Close(*frame.node, static_cast<int>(open.size()));
      UnloadParts(tree, frame);
    }
    if (!ok || open.empty()) break;
    frame = Frame{next, false, false};
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it) UnloadParts(tree, *it);
  return ok;
}

// Writes to a file through a buffer of its own: a tree is written in many small pieces,
// and a library call per piece would cost more than the rest of the writing. A failed
// write is reported by the piece that finds it, or by Flush.
class FileWriter {
 public:
  FileWriter(std::FILE* file, DWORD flags) : m_file(file), m_flags(flags) {}

  bool Open(const xmlitem& node, int) { return Put("<") && Put(node.Name()) && Put(">") && LineEnd(); }
  bool Close(const xmlitem& node, int level) {
    if (node.HasContents() && !(Text(node) && LineEnd())) return false;
    if ((m_flags & xml::kNoRootEndTag) && level == 0) return true;
    return Put("</") && Put(node.Name()) && Put(">") && LineEnd();
  }
  bool Leaf(const xmlitem& node, int) {
    return Put("<") && Put(node.Name()) && Put(">") && LineEnd() && Text(node) && LineEnd() && Put("</") &&
           Put(node.Name()) && Put(">") && LineEnd();
  }
  bool Put(std::string_view piece) {
    if (piece.size() > sizeof m_buffer - m_used) return Flush() && PutAfterFlush(piece);
    std::memcpy(m_buffer + m_used, piece.data(), piece.size());
    m_used += piece.size();
    return true;
  }
  bool Flush() {
    size_t used = m_used;
    m_used = 0;
    return std::fwrite(m_buffer, 1, used, m_file) == used;
  }

 private:
  bool PutAfterFlush(std::string_view piece) {
    if (piece.size() > sizeof m_buffer) return std::fwrite(piece.data(), 1, piece.size(), m_file) == piece.size();
    return Put(piece);
  }
  bool LineEnd() { return !(m_flags & xml::kLinePerItem) || Put("\n"); }
  bool Text(const xmlitem& node) {
    return XmlEscapeTo(node.Contents(), [this](std::string_view piece) { return Put(piece); });
  }

  std::FILE* m_file;
  DWORD m_flags;
  size_t m_used = 0;
  char m_buffer[1 << 16];
};

class BufferWriter {
 public:
  explicit BufferWriter(XmlBufferWriter& out) : m_out(out) {}

  bool Open(const xmlitem& node, int) { return m_out.Put("<") && m_out.Put(node.Name()) && m_out.Put(">"); }
  bool Close(const xmlitem& node, int) {
    return Text(node) && m_out.Put("</") && m_out.Put(node.Name()) && m_out.Put(">");
  }
  bool Leaf(const xmlitem& node, int level) { return Open(node, level) && Close(node, level); }

 private:
  bool Text(const xmlitem& node) {
    return XmlEscapeTo(node.Contents(), [this](std::string_view piece) { return m_out.Put(piece); });
  }

  XmlBufferWriter& m_out;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Creates a new file next to target for the text that replaces it: a failed save leaves
// target as it was, and a tree that reads its parts from target lazily keeps its file.
std::FILE* CreateTempBeside(const std::string& target, std::string* name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = target + "." + std::to_string(++counter) + ".tmp";
    if (std::FILE* file = std::fopen(name->c_str(), "wbxe")) return file;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

}  // namespace

bool xmlitem::Save(xml* tree, std::FILE* file, int level, DWORD flags) {
  std::unique_ptr<FileWriter> writer(new (std::nothrow)
                                         FileWriter(file, level == 0 ? flags : flags & ~xml::kNoRootEndTag));
  if (!writer) {
    LOG_W("Malloc error\n");
    return false;
  }
  bool ok = WriteTree(tree, this, *writer);
  return writer->Flush() && ok;
}

bool xmlitem::SaveToBuffer(xml* tree, XmlBufferWriter& out) {
  BufferWriter writer(out);
  return WriteTree(tree, this, writer);
}

bool xml::Save(const char* file, DWORD flags) {
  XML_T("Saving to %s\n", file);
  if (!m_root) {
    LOG_W("Saving an empty tree\n");
    return false;
  }
  std::string tempName;
  std::unique_ptr<std::FILE, FileCloser> out(CreateTempBeside(file, &tempName));
  if (!out) {
    LOG_W("Error storing xmlfile %s\n", file);
    return false;
  }
  bool ok = std::fwrite(kDeclaration.data(), 1, kDeclaration.size(), out.get()) == kDeclaration.size() &&
            m_root->Save(this, out.get(), 0, flags);
  ok = std::fflush(out.get()) == 0 && ok;
  ok = std::fclose(out.release()) == 0 && ok;
  if (ok && std::rename(tempName.c_str(), file) == 0) {
    XML_T("Saving to %s DONE\n", file);
    return true;
  }
  std::remove(tempName.c_str());
  LOG_W("Error storing xmlfile %s\n", file);
  return false;
}

int xml::SaveToBuffer(char* buffer, int size) {
  if (size <= 0 || kDeclaration.size() >= static_cast<size_t>(size)) {
    LOG_W("Buffer too small\n");
    return 0;
  }
  XmlBufferWriter out(buffer, static_cast<size_t>(size));
  out.Put(kDeclaration);
  if (!m_root || !m_root->SaveToBuffer(this, out)) {
    LOG_W("Buffer probably too small\n");
    return 0;
  }
  buffer[out.Used()] = 0;
  return static_cast<int>(out.Used() + 1);
}
