/*
 * Keeps every global memory block in one process-wide map from handle to record, guarded by a
 * single mutex that each function holds for its whole run. A fixed block's key is its data
 * address, so the key changes when the block moves. A moveable block's key is the record's own
 * address, which stays put because the record lives in a unique_ptr. After a shrink the capacity
 * may exceed the size, so a later growth can stay in place.
 */
#include "platform/kernel/global_memory.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform/kernel/handles.h"

namespace {

// size is what the caller asked for, while capacity is the bytes actually held, at least 1. locks
// counts GlobalLock calls and is used only by moveable blocks.
struct Block {
  std::unique_ptr<BYTE[]> data;
  SIZE_T size = 0;
  SIZE_T capacity = 0;
  bool moveable = false;
  int locks = 0;
};

struct Blocks {
  std::mutex lock;
  std::map<HGLOBAL, std::unique_ptr<Block>> by_handle;
};

Blocks& TheBlocks() {
  // Allocated once and never destroyed.
  static Blocks* blocks = new Blocks;
  return *blocks;
}

// A fixed block is named by its address, a moveable one by its bookkeeping record.
HGLOBAL HandleOf(Block* block) { return block->moveable ? static_cast<HGLOBAL>(block) : block->data.get(); }

// The caller holds the map's lock. An unknown handle sets ERROR_INVALID_HANDLE.
Block* Find(Blocks& b, HGLOBAL handle) {
  auto it = b.by_handle.find(handle);
  if (it == b.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

std::unique_ptr<BYTE[]> Allocate(SIZE_T bytes, bool zero) {
  // One byte at least, so that every fixed block has a distinct address.
  BYTE* p = new (std::nothrow) BYTE[bytes ? bytes : 1];
  if (p && zero) std::memset(p, 0, bytes ? bytes : 1);
  return std::unique_ptr<BYTE[]>(p);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto block = std::make_unique<Block>();
  block->data = Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!block->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = bytes;
  block->capacity = bytes ? bytes : 1;
  block->moveable = (flags & GMEM_MOVEABLE) != 0;
  HGLOBAL handle = HandleOf(block.get());
  Blocks& b = TheBlocks();
  std::lock_guard<std::mutex> hold(b.lock);
  b.by_handle.emplace(handle, std::move(block));
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
  Blocks& b = TheBlocks();
  std::lock_guard<std::mutex> hold(b.lock);
  Block* block = Find(b, handle);
  if (!block) return nullptr;
  // Growth or shrinkage within the current buffer keeps the block in place: a 100-byte block cut
  // to 40 and then set to 80 does not move, and bytes 40 to 79 are zeroed only with GMEM_ZEROINIT.
  if (bytes <= block->capacity) {
    if (bytes > block->size && (flags & GMEM_ZEROINIT)) std::memset(block->data.get() + block->size, 0, bytes - block->size);
    block->size = bytes;
    return handle;
  }
  // An unlocked moveable block may move because its handle stays the same. A fixed block moves
  // only with GMEM_MOVEABLE, because its handle is its address.
  bool may_move = block->moveable ? block->locks == 0 : (flags & GMEM_MOVEABLE) != 0;
  auto data = may_move ? Allocate(bytes, (flags & GMEM_ZEROINIT) != 0) : nullptr;
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(data.get(), block->data.get(), block->size);
  // The map's key must follow the new handle, so the node is taken out, rekeyed and put back
  // without reallocating the record.
  auto node = b.by_handle.extract(handle);
  block->data = std::move(data);
  block->size = bytes;
  block->capacity = bytes;
  node.key() = HandleOf(block);
  HGLOBAL moved = node.key();
  b.by_handle.insert(std::move(node));
  return moved;
}

LPVOID GlobalLock(HGLOBAL handle) {
  Blocks& b = TheBlocks();
  std::lock_guard<std::mutex> hold(b.lock);
  Block* block = Find(b, handle);
  if (!block) return nullptr;
  if (block->moveable) {
    if (block->size == 0) return nullptr;
    ++block->locks;
  }
  return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Blocks& b = TheBlocks();
  std::lock_guard<std::mutex> hold(b.lock);
  Block* block = Find(b, handle);
  if (!block) return FALSE;
  if (!block->moveable || block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  Blocks& b = TheBlocks();
  std::lock_guard<std::mutex> hold(b.lock);
  Block* block = Find(b, handle);
  return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  Blocks& b = TheBlocks();
  std::lock_guard<std::mutex> hold(b.lock);
  // Erasing frees both the bytes and the record.
  if (!Find(b, handle)) return handle;
  b.by_handle.erase(handle);
  return nullptr;
}
