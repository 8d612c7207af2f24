/*
 * Holds a tree of xmlitem nodes allocated in the object's arena and a current node that Cd, Find's
 * callers and FindNext move. A fixed set of search handles each walk the children of the node that
 * was current when the handle was taken, matching by exact name or by regular expression. Clear
 * frees the arena and resets all of this state; ForgetBelow repairs the current node and the
 * handles before a subtree goes away.
 */
#include "common/xml/xml.h"

#include "common/log/log.h"
#include "common/regexp/regexp.h"
#include "common/xml/xmlstreams.h"
#include "common/xml/xmltrace.h"

xml::xml() {
  XML_T("xml constructor\n");
  XML_T("xml constructor done\n");
}

xml::~xml() {
  Clear();
  XML_T("xml destructor done\n");
}

void xml::Clear() {
  // Every node, name and text of the tree is a block of its arena, so the arena's pages
  // free them all at once, without a walk through the tree. (A root that lives in another
  // arena, as the temporary tree's of a lazy load does, is freed on its own.)
  if (m_root && XmlArena::Of(m_root.get()) == &m_arena) (void)m_root.release();
  m_root.reset();
  m_arena.Release();
  m_current = nullptr;
  m_nesting = 0;
  // Every slot is freed, so handles taken before Clear find nothing.
  for (SearchHandle& handle : m_handles) handle = SearchHandle();
  m_symbols.clear();
  m_keyName.clear();
  m_keyLevel = 0;
  m_fileName.clear();
  m_hasFileName = false;
  m_source.reset();
}

void xml::GoRoot() { m_current = m_root.get(); }

bool xml::Cd(const char* name) {
  if (!m_current || !name) return false;
  // At the root ".." fails and the current node stays.
  if (std::string_view(name) == "..") {
    if (!m_current->GetParent()) {
      LOG_W("Doing a cd.. on ROOT\n");
      return false;
    }
    m_current = m_current->GetParent();
    return true;
  }
  // With several children of one name the first wins; on a miss the current node stays.
  for (xmlitem* child = m_current->GetFirstChild(this); child; child = child->GetNext()) {
    if (child->Name() == name) {
      m_current = child;
      return true;
    }
  }
  LOG_W("No such tag %s\n", name);
  return false;
}

// Unlike Cd, the current node does not move.
xmlitem* xml::Find(const char* name) {
  if (!m_current || !name) {
    LOG_W("No xmltree in find\n");
    return nullptr;
  }
  xmlitem* child = m_current->GetFirstChild(this);
  if (!child) {
    LOG_D("No children\n");
    return nullptr;
  }
  for (; child; child = child->GetNext())
    if (child->Name() == name) return child;
  return nullptr;
}

int xml::TakeSearchHandle(const char* text) {
  for (int i = 0; i < kSearchHandles; ++i) {
    SearchHandle& handle = m_handles[i];
    if (handle.used) continue;
    handle.used = true;
    handle.text = text ? text : "";
    handle.pattern.reset();
    // The walk starts from the children of the current node as it is now, not when FindNext runs.
    handle.next = m_current ? m_current->GetFirstChild(this) : nullptr;
    return i;
  }
  LOG_W("Out of search handles\n");
  return -1;
}

int xml::FindFirst(const char* name) { return TakeSearchHandle(name); }

int xml::FindFirstMatch(const char* pattern) {
  int handle = TakeSearchHandle(pattern);
  if (handle >= 0) m_handles[handle].pattern = std::make_unique<Regexp>(pattern);
  return handle;
}

bool xml::FindNext(int handle) {
  if (handle < 0 || handle >= kSearchHandles) {
    LOG_W("Illigal search handle\n");
    return false;
  }
  SearchHandle& search = m_handles[handle];
  for (xmlitem* node = search.next; node; node = node->GetNext()) {
    bool hit = search.pattern ? search.pattern->Match(node->GetName()) : node->Name() == search.text;
    if (!hit) continue;
    // Moving the current node to the hit leaves the search among the original siblings: the next
    // call resumes after this node.
    m_current = node;
    search.next = node->GetNext();
    return true;
  }
  // Once exhausted, later calls return false until FindClose frees the slot.
  search.next = nullptr;
  return false;
}

bool xml::FindClose(int handle) {
  if (handle < 0 || handle >= kSearchHandles) {
    LOG_W("Illigal search handle %i\n", handle);
    return false;
  }
  m_handles[handle] = SearchHandle();
  return true;
}

const char* xml::GetCurrentName() const { return m_current ? m_current->GetName() : nullptr; }

void xml::ForgetBelow(xmlitem* node) {
  // Node must be non-null; node itself stays usable, only positions strictly inside it are moved
  // up or dropped.
  if (m_current && m_current != node && node->Contains(m_current)) m_current = node;
  for (SearchHandle& handle : m_handles)
    if (handle.next && handle.next != node && node->Contains(handle.next)) handle.next = nullptr;
}
