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
  void* Allocate(size_t size) {
    size_t need = kHeader + RoundUp(size == 0 ? 1 : size);
    Page* page = m_current;
    if (!page || page->size - page->used < need) return AllocateOnNewPage(need);
    return CutBlock(page, need);
  }
  // Gives a block back to its page.
  static void Free(void* block) {
    if (!block) return;
    Page* page = PageOf(block);
    if (--page->live == 0 && page != page->owner->m_current) FreePage(page);
  }
  // The arena a block belongs to.
  static XmlArena* Of(const void* block) { return PageOf(block)->owner; }
  // Takes over every page of other, with the blocks still in use on them.
  void Adopt(XmlArena& other);
  // Frees every page; no block of the arena may be used afterwards.
  void Release();

 private:
  struct Page {
    Page* prev;
    Page* next;
    XmlArena* owner;
    size_t size;  // bytes after the page header
    size_t used;
    size_t live;  // blocks not yet freed
  };
  static constexpr size_t kAlign = alignof(void*);  // nodes and texts need no more
  static constexpr size_t RoundUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
  // Every block is preceded by the address of its page.
  static constexpr size_t kHeader = (sizeof(Page*) + kAlign - 1) & ~(kAlign - 1);
  static constexpr size_t kPageHeader = (sizeof(Page) + kAlign - 1) & ~(kAlign - 1);

  static void* CutBlock(Page* page, size_t need) {
    char* block = reinterpret_cast<char*>(page) + kPageHeader + page->used;
    page->used += need;
    ++page->live;
    *reinterpret_cast<Page**>(block) = page;
    return block + kHeader;
  }
  static Page* PageOf(const void* block) {
    return *reinterpret_cast<Page* const*>(static_cast<const char*>(block) - kHeader);
  }
  void* AllocateOnNewPage(size_t need);
  static void Unlink(Page* page);
  static void FreePage(Page* page);
  static void Discard(Page* page);

  Page* m_first = nullptr;
  Page* m_current = nullptr;  // blocks are cut from its end
};
