#include "common/xml/xmlarena.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr size_t kPageSize = 64 * 1024;

// Under AddressSanitizer every block gets a page of its own, so that a write past a block
// is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPagePerBlock = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPagePerBlock = true;
#else
constexpr bool kPagePerBlock = false;
#endif
#else
constexpr bool kPagePerBlock = false;
#endif

// Freed pages of the standard size, kept for the next trees so that parsing one small
// reply after another does not go to the system for every page. Never destroyed, so that
// a tree freed late in the program's exit still finds it.
constexpr size_t kCachedPages = 16;

struct PageCache {
  std::mutex lock;
  void* pages[kCachedPages];
  size_t count = 0;
};

PageCache& Cache() {
  static PageCache* cache = new PageCache();
  return *cache;
}

void* TakeCachedPage() {
  PageCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  return cache.count > 0 ? cache.pages[--cache.count] : nullptr;
}

bool CachePage(void* page) {
  PageCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  if (cache.count == kCachedPages) return false;
  cache.pages[cache.count++] = page;
  return true;
}

}  // namespace

void* XmlArena::AllocateOnNewPage(size_t need) {
  bool large = kPagePerBlock || need > kPageSize / 4;
  size_t pageSize = large ? need : kPageSize;
  void* memory = large ? nullptr : TakeCachedPage();
  if (!memory) memory = std::malloc(kPageHeader + pageSize);
  if (!memory) throw std::bad_alloc();
  Page* page = new (memory) Page{nullptr, m_first, this, pageSize, 0, 0};
  if (m_first) m_first->prev = page;
  m_first = page;
  // A large block gets a page of its own; small blocks go on filling the current one.
  if (!large) {
    Page* old = m_current;
    m_current = page;
    if (old && old->live == 0) FreePage(old);
  }
  return CutBlock(page, need);
}

void XmlArena::Unlink(Page* page) {
  if (page->prev)
    page->prev->next = page->next;
  else
    page->owner->m_first = page->next;
  if (page->next) page->next->prev = page->prev;
}

void XmlArena::FreePage(Page* page) {
  Unlink(page);
  Discard(page);
}

void XmlArena::Discard(Page* page) {
  if (page->size != kPageSize || !CachePage(page)) std::free(page);
}

void XmlArena::Adopt(XmlArena& other) {
  Page* last = nullptr;
  for (Page* page = other.m_first; page; page = page->next) {
    page->owner = this;
    last = page;
  }
  Page* orphan = other.m_current;
  if (last) {
    last->next = m_first;
    if (m_first) m_first->prev = last;
    m_first = other.m_first;
  }
  other.m_first = other.m_current = nullptr;
  if (orphan && orphan->live == 0) FreePage(orphan);
}

void XmlArena::Release() {
  for (Page* page = m_first; page;) {
    Page* next = page->next;
    Discard(page);
    page = next;
  }
  m_first = m_current = nullptr;
}
