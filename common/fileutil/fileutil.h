// Path-name functions (text only, no file access), file tests and measures, the log
// file's trimming, and a vector angle. Failures are logged and reported as 0. The tests,
// measures and reads take regular files only (OpenRegularFileA): anything else under the
// name is refused at once with the warning "<path> is not a regular file", and a device is
// never opened.
#pragma once

#include <vector>

#include "platform/types/wintypes.h"

// Pointer just after the last '\' or '/'; the first character is not looked at, so a
// path whose only separator is its first character comes back whole.
const char* StripPath(const char* path);
// Pointer just after the last '.' anywhere in the text, or to its terminating NUL.
const char* GetFileExtension(const char* path);
// The part after the last separator, cut at its last '.'; written to out (which must hold
// the path's length plus one) and returned.
char* GetFileBaseName(const char* path, char* out);

// 1 when the file can be opened for reading, else 0 (a folder, FIFO or device is no file).
int FileExists(const char* name);
// The size in bytes (low 32 bits); 0 with 'I' "Could not open %s\n" when it cannot be opened.
DWORD GetFileSizeByName(const char* name);
// 1 when both files open and hold the same bytes; else 0 with 'I' "Could not open %s\n"
// or 'I' "Filesizes differs\n".
int CompareFiles(const char* a, const char* b);
// When the file is larger than max_size, rewrites it with its last keep bytes (the cut is
// by bytes). 1 when the file is within the limit or was cut; 0 when it cannot be opened
// or no memory could be had for it (then the file is left empty). The file is the log's:
// it is never opened through a symbolic link (see OpenWorkingFile).
int TrimFileToTail(const char* name, DWORD max_size, DWORD keep);

// Degrees from the first vector to the second, counter-clockwise in a y-up frame, 0 up
// to 360 (computed with 3.14159 for pi). A zero-length vector gives 0.
double VectorAngle(double x1, double y1, double x2, double y2);

// The whole file into bytes, opened for reading with the given share mode; false (last
// error set) when it cannot be opened or read.
bool ReadWholeFile(const char* name, DWORD share, std::vector<BYTE>* bytes);
