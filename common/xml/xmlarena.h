// XmlArena: the memory of one tree's nodes, names and texts. Blocks are cut from large
// pages one after the other; each block knows its page, and a page goes back to the
// system when its last block is freed. Building a tree then costs no call to the system
// allocator per node, and freeing a part of a tree gives its pages back.
//
// One arena serves one tree and is used by one thread at a time, like its tree.
#pragma once

#include <cstddef>

class XmlArena {
 public:
  XmlArena() = default;
  ~XmlArena() { Release(); }
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;

  // A block of size bytes aligned for any node or text; throws std::bad_alloc.
  void* Allocate(size_t size);
  // Gives a block back to its page.
  static void Free(void* block);
  // The arena a block belongs to.
  static XmlArena* Of(const void* block);
  // Takes over every page of other, with the blocks still in use on them.
  void Adopt(XmlArena& other);
  // Frees every page; no block of the arena may be used afterwards.
  void Release();

 private:
  struct Page;
  static void Unlink(Page* page);
  static void FreePage(Page* page);
  static void Discard(Page* page);

  Page* m_first = nullptr;
  Page* m_current = nullptr;  // blocks are cut from its end
};
