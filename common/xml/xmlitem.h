// xmlitem: one node of the XML store's tree. A node has a name, at most one text (its
// contents; "no contents" and "empty contents" differ) and an ordered list of children,
// and owns all three. Parts of a node parsed from a file may stay in the file (children
// or contents "on disk"); the node then holds their byte range and loads them on demand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/xml/xmlarena.h"
#include "common/xml/xmlchars.h"
#include "common/xml/xmltrace.h"
#include "platform/types/wintypes.h"

class xml;
class xmlitem;
class XmlBufferWriter;

// Nodes live in their tree's arena; freeing one gives its block back there.
struct XmlItemDeleter {
  void operator()(xmlitem* node) const;
};
using XmlItemPtr = std::unique_ptr<xmlitem, XmlItemDeleter>;

class xmlitem {
 public:
  // flags
  static constexpr DWORD kContentsLoaded = 0x1;  // contents came from the file, freed after use
  static constexpr DWORD kContentsOnDisk = 0x2;  // the file range holds the contents
  static constexpr DWORD kChildrenLoaded = 0x4;  // children came from the file
  static constexpr DWORD kChildrenOnDisk = 0x8;  // the file range holds the children's markup
  static constexpr DWORD kRangeInMemory = 0x10;  // the range was of a text parsed from memory: not loadable
  static constexpr DWORD kValid = 0x80000000;    // the name was stored
  // Name flag of AddChild and xml::StartTag: store the name as given, untested and unescaped.
  static constexpr DWORD kRawName = 0x2;

  // A new node named name (escaped unless flags has kRawName) in arena; null after a 'C'
  // entry when there is no memory for it.
  static XmlItemPtr Create(XmlArena& arena, const char* name, DWORD flags);
  // The same for a name of known length, escaped when escape is set.
  static XmlItemPtr Create(XmlArena& arena, std::string_view name, bool escape);
  xmlitem() = default;
  ~xmlitem();
  xmlitem(const xmlitem&) = delete;
  xmlitem& operator=(const xmlitem&) = delete;

  // Appends a new last child named name (escaped unless flags has kRawName); null, after
  // a 'C' entry, when it cannot be made.
  xmlitem* AddChild(const char* name, DWORD flags);
  // The same for a name of known length, escaped when escape is set.
  xmlitem* AddChild(std::string_view name, bool escape);

  // The first child, loading the children from the tree's file first when they are on disk.
  xmlitem* GetFirstChild(xml* tree);
  // The first child held in memory; never loads.
  xmlitem* FirstChildInMemory() const { return m_firstChild.get(); }
  xmlitem* GetNext() const { return m_next.get(); }
  xmlitem* GetParent() const { return m_parent; }
  const char* GetName() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view Name() const { return {GetName(), m_nameLength}; }

  bool HasContents() const { return m_contents != nullptr; }
  // The contents, NUL-terminated; empty when there are none.
  const char* ContentsText() const { return m_contents ? m_contents : ""; }
  std::string_view Contents() const { return {ContentsText(), m_contentsLength}; }
  // Replaces the contents with an unchanged copy of text; the node no longer refers to
  // contents in the file. Throws std::bad_alloc.
  void SetContents(std::string_view text);
  // Makes room for a text of len characters (the contents become empty); false after a
  // 'C' entry when len is 0 or the room cannot be had.
  bool AllocContents(size_t len);

  DWORD Flags() const { return m_flags; }
  void SetFlags(DWORD set, DWORD clear) { m_flags = (m_flags & ~clear) | set; }
  std::uint64_t FileStart() const { return m_fileStart; }
  std::uint64_t FileEnd() const { return m_fileEnd; }
  void SetFileRange(std::uint64_t start, std::uint64_t end) {
    m_fileStart = start;
    m_fileEnd = end;
  }

  // Lazy parts (read from the tree's file).
  bool LoadContents(xml* tree);
  void UnloadContents();
  bool LoadChildren(xml* tree);
  // Frees children that were loaded from the file; the tree moves its current node and
  // search handles out of them first.
  void UnloadChildren(xml* tree);
  // Moves every child of from to the end of this node's children; the tree takes over the
  // arena pages of from's tree with them.
  void AdoptChildren(xmlitem& from);
  // Frees every child.
  void DropChildren();
  // Forgets the contents.
  void FreeContents();
  // True when node is this node or lies below it.
  bool Contains(const xmlitem* node) const;

  // Writers (text after the children, so that the parser reads it back).
  bool Save(xml* tree, std::FILE* file, int level, DWORD flags);
  bool SaveToBuffer(xml* tree, XmlBufferWriter& out);

 private:
  // A node named name, unchanged, in arena, owned by the caller; throws std::bad_alloc.
  static xmlitem* Make(XmlArena& arena, std::string_view name);
  // What Create makes, owned by the caller; null after a 'C' entry.
  static xmlitem* NewNode(XmlArena& arena, std::string_view name, bool escape);
  // Takes child in as the last child; null after a 'C' entry when there is none.
  xmlitem* Append(xmlitem* child);
  xmlitem* Link(xmlitem* child) {
    child->m_parent = this;
    (m_lastChild ? m_lastChild->m_next : m_firstChild).reset(child);
    m_lastChild = child;
    return child;
  }

  // The name follows the node in the same block.
  DWORD m_flags = 0;
  DWORD m_nameLength = 0;
  std::uint64_t m_fileStart = 0;
  std::uint64_t m_fileEnd = 0;
  XmlItemPtr m_next;
  xmlitem* m_parent = nullptr;
  char* m_contents = nullptr;  // arena block of m_contentsRoom + 1 bytes, or none
  DWORD m_contentsLength = 0;
  DWORD m_contentsRoom = 0;
  XmlItemPtr m_firstChild;
  xmlitem* m_lastChild = nullptr;  // appending is constant time
};

// Building a node and storing a text are most of the work of a parse: their common paths
// are inline.

inline xmlitem* xmlitem::Make(XmlArena& arena, std::string_view name) {
  auto* node = new (arena.Allocate(sizeof(xmlitem) + name.size() + 1)) xmlitem();
  char* stored = reinterpret_cast<char*>(node + 1);
  XmlCopy(stored, name.data(), name.size());
  stored[name.size()] = 0;
  node->m_nameLength = static_cast<DWORD>(name.size());
  node->m_flags = kValid;
  return node;
}

inline xmlitem* xmlitem::AddChild(std::string_view name, bool escape) {
  XmlArena& arena = *XmlArena::Of(this);
  if (!escape && !XmlTraceWanted()) {
    try {
      return Link(Make(arena, name));
    } catch (const std::bad_alloc&) {
      // reported below
    }
  }
  // With the trace statements, escaping, and the report of a failed allocation.
  return Append(NewNode(arena, name, escape));
}

[[gnu::always_inline]] inline void xmlitem::SetContents(std::string_view text) {
  if (!m_contents || m_contentsRoom < text.size()) {
    char* block = static_cast<char*>(XmlArena::Of(this)->Allocate(text.size() + 1));
    XmlArena::Free(m_contents);
    m_contents = block;
    m_contentsRoom = static_cast<DWORD>(text.size());
  }
  XmlCopy(m_contents, text.data(), text.size());
  m_contents[text.size()] = 0;
  m_contentsLength = static_cast<DWORD>(text.size());
  m_flags &= ~(kContentsLoaded | kContentsOnDisk);
}
