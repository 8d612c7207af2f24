// For tests only: puts the log back to its state at process start (no mutex, no file,
// default flags, name and size, empty queues and tables, no callbacks).
#pragma once

void LogResetForTest();
