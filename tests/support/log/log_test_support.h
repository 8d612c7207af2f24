// For tests and measurements only: what the log keeps, and a way back to its start.
// Linked only by tests, benchmarks and fuzz targets, never by the program.
#pragma once

#include <cstddef>
#include <vector>

#include "common/log/logentry.h"

// Puts the log back to its state at process start (no mutex, no file, default flags, name
// and size, empty queues and tables, no callbacks).
void LogResetForTest();

// The trace ring's storage, for tests that look at what of it is resident.
void* TraceRingStorageForTest(std::size_t* bytes);
// How many entries the trace ring holds, and copies of up to count of them from the
// first-th oldest on (the ring keeps them), for measurements that replay what a program
// traced.
std::size_t TraceRingCountForTest();
// How many entries the trace ring holds when full.
std::size_t TraceRingCapacityForTest();
std::vector<t_logentry> TraceRingEntriesForTest(std::size_t first, std::size_t count);
