/*
 * Tests GlobalAlloc-style blocks and process identity. Moveable blocks keep their handle and exact
 * size across GlobalReAlloc and count nested locks, while fixed blocks are their own address. The
 * main thread's id is the process id, other threads and forked children get their own ids, and
 * thread names are dropped when the thread ends. GetUserNameA reports a buffer size that counts
 * the NUL.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/kernel/global_memory.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/user.h"

namespace {

TEST(GlobalMemory, MoveableBlocksLockUnlockAndKeepTheirExactSize) {
  // GHND gives a moveable, zeroed block, and GlobalSize reports exactly the 5 bytes asked for.
  HGLOBAL block = GlobalAlloc(GHND, 5);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 5u);
  auto* bytes = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, 5), std::string(5, '\0')) << "zero-initialised";
  std::memcpy(bytes, "abcde", 5);
  EXPECT_EQ(GlobalLock(block), bytes);
  // Two locks need two unlocks. The first unlock returns TRUE because one lock remains. The second
  // returns FALSE with ERROR_SUCCESS because the count reached zero. A third fails with
  // ERROR_NOT_LOCKED.
  EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

  // Growing to 4096 with GMEM_ZEROINIT keeps the first five bytes and zeroes the new ones, as the
  // sixth byte shows.
  HGLOBAL grown = GlobalReAlloc(block, 4096, GMEM_ZEROINIT);
  ASSERT_EQ(grown, block) << "a moveable block keeps its handle";
  EXPECT_EQ(GlobalSize(grown), 4096u);
  bytes = static_cast<char*>(GlobalLock(grown));
  EXPECT_EQ(std::string(bytes, 6), std::string("abcde\0", 6));
  EXPECT_EQ(GlobalReAlloc(grown, 8192, 0), nullptr) << "a locked block does not move";
  GlobalUnlock(grown);
  // GlobalFree returns null on success and the handle itself on failure, here a second free. A
  // freed handle has size 0 and cannot be locked.
  EXPECT_EQ(GlobalFree(grown), nullptr);
  EXPECT_EQ(GlobalFree(grown), grown) << "freed twice";
  EXPECT_EQ(GlobalSize(grown), 0u);
  EXPECT_EQ(GlobalLock(grown), nullptr);
}

TEST(GlobalMemory, FixedBlocksAreTheirOwnAddress) {
  HGLOBAL block = GlobalAlloc(GPTR, 3);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalReAlloc(block, 100, 0), nullptr) << "a fixed block moves only when allowed";
  HGLOBAL moved = GlobalReAlloc(block, 100, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalSize(moved), 100u);
  EXPECT_EQ(GlobalFree(moved), nullptr);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(GlobalLock(empty), nullptr) << "an empty moveable block has no bytes";
  GlobalFree(empty);
}

TEST(Identity, ThreadAndProcessIdsAndNames) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentProcessId()) << "the main thread's id is the process id";
  DWORD other = 0;
  std::thread([&other] {
    other = GetCurrentThreadId();
    platform::kernel::SetThreadName("a rather long thread name");
    EXPECT_EQ(platform::kernel::GetThreadName(other), "a rather long thread name");
  }).join();
  EXPECT_NE(other, GetCurrentThreadId());
  EXPECT_EQ(platform::kernel::GetThreadName(other), "") << "forgotten when the thread ended";
}

TEST(Identity, ForkedChildSeesItsOwnThreadId) {
  DWORD parent = GetCurrentThreadId();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child exits 0 only if its thread id is its own pid and differs from the parent's; the
  // parent checks that exit status.
  if (child == 0) _exit(GetCurrentThreadId() == static_cast<DWORD>(getpid()) && GetCurrentThreadId() != parent ? 0 : 1);
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Identity, UserNameAndItsBufferSize) {
  DWORD size = 0;
  // A null buffer fails with ERROR_INSUFFICIENT_BUFFER and sets size to the length including the
  // NUL: 5 for "user".
  EXPECT_FALSE(GetUserNameA(nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_GT(size, 1u);
  std::string name(size, '\0');
  DWORD given = size;
  ASSERT_TRUE(GetUserNameA(name.data(), &given));
  EXPECT_EQ(given, size) << "the count includes the NUL";
  EXPECT_EQ(std::strlen(name.c_str()), size - 1);
}

}  // namespace
