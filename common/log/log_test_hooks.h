// For tests only: puts the log back to its state at process start (no mutex, no file,
// default flags, name and size, empty queues and tables, no callbacks).
#pragma once

#include <cstddef>

void LogResetForTest();

// The trace ring's storage, for tests that look at what of it is resident.
void* TraceRingStorageForTest(std::size_t* bytes);
