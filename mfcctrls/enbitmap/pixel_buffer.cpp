/*
 * Hands out pixel storage from a small per-thread pool. Allocate takes the smallest pooled vector
 * that is large enough, or allocates a new one, so a buffer may hold more pixels than were asked
 * for. The destructor and move assignment both pass the old storage to Release, which returns it
 * to the pool unless it is too large or smaller than everything the pool already keeps.
 */
#include "mfcctrls/enbitmap/pixel_buffer.h"

#include <algorithm>
#include <utility>

namespace enbitmap {
namespace {

// A chain needs two buffers at a time.
constexpr std::size_t kPooled = 2;

std::vector<std::vector<Pixel32>>& Pool() {
  thread_local std::vector<std::vector<Pixel32>> pool;
  return pool;
}

}  // namespace

PixelBuffer PixelBuffer::Allocate(std::size_t count) {
  PixelBuffer buffer;
  // A request for zero pixels still gets one, so the buffer tests true.
  count = std::max<std::size_t>(count, 1);
  auto& pool = Pool();
  auto best = pool.end();
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    // The fit is the best one available; for example, with pooled sizes 100 and 400, a request for
    // 150 takes the 400-pixel vector.
    if (it->size() >= count && (best == pool.end() || it->size() < best->size())) best = it;
  }
  if (best != pool.end()) {
    buffer.m_storage = std::move(*best);
    pool.erase(best);
  } else {
    buffer.m_storage.resize(count);
  }
  return buffer;
}

PixelBuffer::~PixelBuffer() { Release(); }

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    m_storage = std::move(other.m_storage);
  }
  return *this;
}

void PixelBuffer::Release() {
  // Moved-from buffers have empty storage and are skipped, and storage above kKeepPixels is freed.
  if (m_storage.empty() || m_storage.size() > kKeepPixels) return;
  auto& pool = Pool();
  if (pool.size() >= kPooled) {
    // Keep the larger ones: they serve any smaller request too.
    auto smallest = std::min_element(pool.begin(), pool.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    // Storage no larger than every pooled vector is freed instead of replacing one of them.
    if (smallest->size() >= m_storage.size()) return;
    pool.erase(smallest);
  }
  pool.push_back(std::move(m_storage));
}

}  // namespace enbitmap
