#include "common/xml/xmlitem.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlarena.h"
#include "common/xml/xmlescape.h"
#include "common/xml/xmltrace.h"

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
    XmlItemPtr node = std::move(pending.back());
    pending.pop_back();
    if (node->m_firstChild) pending.push_back(std::move(node->m_firstChild));
    if (node->m_next) pending.push_back(std::move(node->m_next));
  }
}

namespace {

bool NeedsEscape(const char* name) {
  for (const char* p = name; *p; ++p)
    if (*p == '"' || *p == '&' || *p == '\'' || *p == '<' || *p == '>') return true;
  return false;
}

}  // namespace

XmlItemPtr xmlitem::Create(XmlArena& arena, const char* name, DWORD flags) {
  XML_T("Setname %s\n", name);
  XmlItemPtr node;
  try {
    std::string escaped;
    std::string_view text(name);
    if (!(flags & kRawName) && NeedsEscape(name)) {
      XmlEscape(text, escaped);
      text = escaped;
    }
    node.reset(new (arena.Allocate(sizeof(xmlitem) + text.size() + 1)) xmlitem());
    char* stored = reinterpret_cast<char*>(node.get() + 1);
    std::memcpy(stored, text.data(), text.size());
    stored[text.size()] = 0;
    node->m_nameLength = static_cast<DWORD>(text.size());
  } catch (const std::bad_alloc&) {
    LOG_C("Error in malloc\n");
    return nullptr;
  }
  node->m_flags |= kValid;
  XML_T("Setname OK\n");
  return node;
}

xmlitem* xmlitem::AddChild(const char* name, DWORD flags) {
  XmlItemPtr child = Create(*XmlArena::Of(this), name, flags);
  if (!child) {
    LOG_C("Error adding child\n");
    return nullptr;
  }
  child->m_parent = this;
  xmlitem* added = child.get();
  if (m_lastChild)
    m_lastChild->m_next = std::move(child);
  else
    m_firstChild = std::move(child);
  m_lastChild = added;
  return added;
}

xmlitem* xmlitem::GetFirstChild(xml* tree) {
  if ((m_flags & kChildrenOnDisk) && !(m_flags & kChildrenLoaded)) {
    XML_T("Child must load from disk\n");
    LoadChildren(tree);
  }
  return m_firstChild.get();
}

void xmlitem::SetContents(std::string_view text) {
  if (!m_contents || m_contentsRoom < text.size()) {
    char* block = static_cast<char*>(XmlArena::Of(this)->Allocate(text.size() + 1));
    XmlArena::Free(m_contents);
    m_contents = block;
    m_contentsRoom = static_cast<DWORD>(text.size());
  }
  std::memcpy(m_contents, text.data(), text.size());
  m_contents[text.size()] = 0;
  m_contentsLength = static_cast<DWORD>(text.size());
  m_flags &= ~(kContentsLoaded | kContentsOnDisk);
}

bool xmlitem::AllocContents(size_t len) {
  if (len == 0) {
    LOG_C("Len is <= 0\n");
    return false;
  }
  try {
    char* block = static_cast<char*>(XmlArena::Of(this)->Allocate(len + 1));
    XmlArena::Free(m_contents);
    m_contents = block;
    m_contentsRoom = static_cast<DWORD>(len);
  } catch (const std::bad_alloc&) {
    LOG_C("Error in malloc %i\n", static_cast<int>(len));
    return false;
  }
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
  for (xmlitem* child = from.m_firstChild.get(); child; child = child->GetNext()) child->m_parent = this;
  xmlitem* last = from.m_lastChild;
  if (m_lastChild)
    m_lastChild->m_next = std::move(from.m_firstChild);
  else
    m_firstChild = std::move(from.m_firstChild);
  m_lastChild = last;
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
  for (; node; node = node->m_parent)
    if (node == this) return true;
  return false;
}
