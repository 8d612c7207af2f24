// CList: the class library's doubly linked list, over std::list. A POSITION names one
// element; it stays valid while that element is in the list. Walks go
// `for (POSITION pos = list.GetHeadPosition(); pos;) { T& item = list.GetNext(pos); }`.
// A null position is answered safely (reads give a default-made element, changes do
// nothing); a position of another list or of a removed element is a caller's bug.
#pragma once

#include <iterator>
#include <list>
#include <vector>

#include "platform/types/wintypes.h"

struct AfxPositionTag;
using POSITION = AfxPositionTag*;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
 public:
  // The block size of the class library's allocator is accepted; std::list allocates per node.
  explicit CList(INT_PTR nBlockSize = 10) { static_cast<void>(nBlockSize); }
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  virtual ~CList() = default;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_nodes.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_nodes.empty(); }

  TYPE& GetHead() { return m_nodes.empty() ? Discard() : m_nodes.front().value; }
  const TYPE& GetHead() const { return m_nodes.empty() ? Discard() : m_nodes.front().value; }
  TYPE& GetTail() { return m_nodes.empty() ? Discard() : m_nodes.back().value; }
  const TYPE& GetTail() const { return m_nodes.empty() ? Discard() : m_nodes.back().value; }
  // Both return the removed element (default-made from an empty list).
  TYPE RemoveHead() { return m_nodes.empty() ? TYPE() : Take(m_nodes.begin()); }
  TYPE RemoveTail() { return m_nodes.empty() ? TYPE() : Take(std::prev(m_nodes.end())); }

  POSITION AddHead(ARG_TYPE newElement) { return Insert(m_nodes.begin(), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return Insert(m_nodes.end(), newElement); }
  // Copies of another list's elements (the list may be this one).
  void AddHead(const CList* pNewList) {
    if (pNewList) InsertCopies(m_nodes.begin(), *pNewList);
  }
  void AddTail(const CList* pNewList) {
    if (pNewList) InsertCopies(m_nodes.end(), *pNewList);
  }
  void RemoveAll() { m_nodes.clear(); }

  POSITION GetHeadPosition() const { return m_nodes.empty() ? nullptr : Position(m_nodes.front()); }
  POSITION GetTailPosition() const { return m_nodes.empty() ? nullptr : Position(m_nodes.back()); }
  // The element at rPosition; rPosition moves on to the next (previous) one, null at the end.
  TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, true); }
  const TYPE& GetNext(POSITION& rPosition) const { return const_cast<CList*>(this)->Step(rPosition, true); }
  TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, false); }
  const TYPE& GetPrev(POSITION& rPosition) const { return const_cast<CList*>(this)->Step(rPosition, false); }
  TYPE& GetAt(POSITION position) { return position ? NodeAt(position).value : Discard(); }
  const TYPE& GetAt(POSITION position) const { return position ? NodeAt(position).value : Discard(); }
  void SetAt(POSITION position, ARG_TYPE newElement) {
    if (position) NodeAt(position).value = newElement;
  }
  void RemoveAt(POSITION position) {
    if (position) m_nodes.erase(NodeAt(position).self);
  }
  // Before a null position is at the head, after it at the tail.
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    return Insert(position ? NodeAt(position).self : m_nodes.begin(), newElement);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    return Insert(position ? std::next(NodeAt(position).self) : m_nodes.end(), newElement);
  }

  // The first element equal to searchValue after startAfter (from the head when null).
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    auto it = startAfter ? std::next(NodeAt(startAfter).self) : const_cast<Nodes&>(m_nodes).begin();
    for (; it != m_nodes.end(); ++it) {
      if (it->value == searchValue) return Position(*it);
    }
    return nullptr;
  }
  // The position of the element at a zero-based index, null outside the list.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return Position(*std::next(m_nodes.begin(), nIndex));
  }

 private:
  struct Node {
    TYPE value;
    typename std::list<Node>::iterator self;  // where the node sits, for erasing by position
  };
  using Nodes = std::list<Node>;

  static POSITION Position(const Node& node) { return reinterpret_cast<POSITION>(const_cast<Node*>(&node)); }
  static Node& NodeAt(POSITION position) { return *reinterpret_cast<Node*>(position); }

  POSITION Insert(typename Nodes::iterator before, ARG_TYPE newElement) {
    auto it = m_nodes.insert(before, Node{TYPE(newElement), {}});
    it->self = it;
    return Position(*it);
  }
  void InsertCopies(typename Nodes::iterator before, const CList& from) {
    std::vector<TYPE> copies;  // from may be this list
    for (const Node& node : from.m_nodes) copies.push_back(node.value);
    for (const TYPE& value : copies) Insert(before, value);
  }
  TYPE Take(typename Nodes::iterator it) {
    TYPE value = std::move(it->value);
    m_nodes.erase(it);
    return value;
  }
  TYPE& Step(POSITION& rPosition, bool forward) {
    if (!rPosition) return Discard();
    Node& node = NodeAt(rPosition);
    if (forward) {
      auto next = std::next(node.self);
      rPosition = next == m_nodes.end() ? nullptr : Position(*next);
    } else {
      rPosition = node.self == m_nodes.begin() ? nullptr : Position(*std::prev(node.self));
    }
    return node.value;
  }
  // What a null position or an empty list hands out: default-made again on every use.
  TYPE& Discard() const {
    m_discard = TYPE();
    return m_discard;
  }

  Nodes m_nodes;
  mutable TYPE m_discard{};
};
