/*
 * Builds, links and frees the nodes of the tree, each in the arena of its tree. Create escapes the
 * name unless asked not to and hands the node to an owning pointer. AddChild and Append then link
 * it as the last child through m_lastChild. Each node owns its first child and its next sibling,
 * so freeing a node frees its subtree and the siblings after it; the destructor and DropChildren
 * do this without recursion. GetFirstChild is the only reader here that may load children from the
 * file.
 */
#include "common/xml/xmlitem.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlarena.h"
#include "common/xml/xmlchars.h"
#include "common/xml/xmlescape.h"
#include "common/xml/xmltrace.h"

// Make built the node with placement new in an arena block that also holds the name, so the
// destructor runs in place before the block goes back.
void XmlItemDeleter::operator()(xmlitem* node) const {
  node->~xmlitem();
  XmlArena::Free(node);
}

xmlitem::~xmlitem() {
  XmlArena::Free(m_contents);
  if (!m_firstChild && !m_next) return;
  // Freed with a work list instead of recursion, so that a deep or long tree cannot
  // exhaust the stack; each node is unlinked before it is destroyed.
  std::vector<XmlItemPtr> pending;
  if (m_firstChild) pending.push_back(std::move(m_firstChild));
  if (m_next) pending.push_back(std::move(m_next));
  while (!pending.empty()) {
    // Moving a node's links onto the list before it goes out of scope means its own destructor
    // finds no child or sibling and returns at the early exit.
    XmlItemPtr node = std::move(pending.back());
    pending.pop_back();
    if (node->m_firstChild) pending.push_back(std::move(node->m_firstChild));
    if (node->m_next) pending.push_back(std::move(node->m_next));
  }
}

XmlItemPtr xmlitem::Create(XmlArena& arena, const char* name, DWORD flags) {
  // A raw name is not scanned at all and is stored unescaped.
  if (flags & kRawName) return Create(arena, std::string_view(name), false);
  // One pass finds the end of the name, or its first character to escape.
  size_t run = XmlRunLength(reinterpret_cast<const unsigned char*>(name), kXmlNul | kXmlEscaped);
  // The run stops at the NUL or at the first character to escape; only in the second case is the
  // rest measured with strlen. For "a<b", run is 1 and name[1] is '<', giving length 3 with
  // escaping; for "ab", run is 2 and there is no escaping.
  bool escape = name[run] != 0;
  return Create(arena, std::string_view(name, escape ? run + std::strlen(name + run) : run), escape);
}

xmlitem* xmlitem::NewNode(XmlArena& arena, std::string_view name, bool escape) {
  // One look at the log's flags serves both statements of the node.
  bool trace = XmlTraceWanted();
  if (trace) LOG_T("Setname %.*s\n", static_cast<int>(name.size()), name.data());
  xmlitem* node;
  try {
    if (!escape) {
      node = Make(arena, name);
    } else {
      std::string escaped;
      XmlEscape(name, escaped);
      node = Make(arena, escaped);
    }
  } catch (const std::bad_alloc&) {
    LOG_C("Error in malloc\n");
    return nullptr;
  }
  if (trace) LOG_T("Setname OK\n");
  return node;
}

XmlItemPtr xmlitem::Create(XmlArena& arena, std::string_view name, bool escape) {
  return XmlItemPtr(NewNode(arena, name, escape));
}

xmlitem* xmlitem::AddChild(const char* name, DWORD flags) {
  // Ownership passes to Append, which links the node, or logs and returns null when Create failed.
  return Append(Create(*XmlArena::Of(this), name, flags).release());
}

xmlitem* xmlitem::Append(xmlitem* child) {
  if (!child) {
    LOG_C("Error adding child\n");
    return nullptr;
  }
  return Link(child);
}

xmlitem* xmlitem::GetFirstChild(xml* tree) {
  if ((m_flags & kChildrenOnDisk) && !(m_flags & kChildrenLoaded)) {
    XML_T("Child must load from disk\n");
    LoadChildren(tree);
  }
  return m_firstChild.get();
}

bool xmlitem::AllocContents(size_t len) {
  if (len == 0) {
    LOG_C("Len is <= 0\n");
    return false;
  }
  try {
    // The new block is allocated before the old one is freed, so a failed allocation leaves the
    // old contents in place. The extra byte holds the NUL.
    char* block = static_cast<char*>(XmlArena::Of(this)->Allocate(len + 1));
    XmlArena::Free(m_contents);
    m_contents = block;
    m_contentsRoom = static_cast<DWORD>(len);
  } catch (const std::bad_alloc&) {
    LOG_C("Error in malloc %i\n", static_cast<int>(len));
    return false;
  }
  // The contents become empty rather than absent, so HasContents is true.
  m_contents[0] = 0;
  m_contentsLength = 0;
  return true;
}

void xmlitem::FreeContents() {
  XmlArena::Free(m_contents);
  m_contents = nullptr;
  m_contentsLength = m_contentsRoom = 0;
}

void xmlitem::AdoptChildren(xmlitem& from) {
  if (!from.m_firstChild) return;
  // Moving m_firstChild moves the whole sibling chain, because each child owns the next. That is
  // why the parents are set first, while the chain is still reachable from from.
  for (xmlitem* child = from.m_firstChild.get(); child; child = child->GetNext()) child->m_parent = this;
  xmlitem* last = from.m_lastChild;
  if (m_lastChild)
    m_lastChild->m_next = std::move(from.m_firstChild);
  else
    m_firstChild = std::move(from.m_firstChild);
  m_lastChild = last;
  // from's first child is already null after the move; clearing its last child leaves it a node
  // with no children.
  from.m_lastChild = nullptr;
}

void xmlitem::DropChildren() {
  for (XmlItemPtr child = std::move(m_firstChild); child;) {
    // Each child frees its own subtree without recursion; siblings are taken one by one.
    XmlItemPtr next = std::move(child->m_next);
    child = std::move(next);
  }
  m_lastChild = nullptr;
}

bool xmlitem::Contains(const xmlitem* node) const {
  // Climbs the parent links from node, so a node contains itself; a null node gives false.
  for (; node; node = node->m_parent)
    if (node == this) return true;
  return false;
}
