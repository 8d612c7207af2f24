#include <new>
#include <optional>
#include <vector>

#include "app/dealfiles/dealfiles.h"
#include "common/log/log.h"
#include "platform/afx/cstring.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

namespace {

using platform::kernel::ScopedHandle;

enum class Format { Bri, Dup };

DWORD RecordSize(Format format) { return format == Format::Bri ? kBriRecordSize : kDupRecordSize; }

// The format a name asks for. The whole path is searched, not only its extension, in any
// case, and ".bri" wins.
std::optional<Format> FormatOfName(const CString& fileName) {
  CString lower = fileName;
  lower.MakeLower();
  if (lower.Find(".bri") >= 0) return Format::Bri;
  if (lower.Find(".dup") >= 0) return Format::Dup;
  return std::nullopt;
}

// A deal file is opened once for all its checks and its read, not shared. A regular file
// only: anything else under the name (a folder, a FIFO, a device, also through a link) is
// refused at once with the warning "<path> is not a regular file", is never opened as a
// device and never taken for a missing file. INVALID_HANDLE_VALUE when refused.
HANDLE OpenDealFile(const char* name) {
  HANDLE file = OpenRegularFileA(name, 0);
  if (file != INVALID_HANDLE_VALUE) return file;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    LOG_W("File does not exist\n");
  } else if (error != ERROR_BAD_FILE_TYPE) {  // that one has had its warning
    LOG_W("Error opening file\n");
  }
  return INVALID_HANDLE_VALUE;
}

// The whole 64-bit size: a file of 4 GiB and one record must not pass for one record.
bool DealFileSize(HANDLE file, ULONGLONG* size) {
  LARGE_INTEGER value{};
  if (!GetFileSizeEx(file, &value) || value.QuadPart < 0) {
    LOG_W("Error opening file\n");
    return false;
  }
  *size = static_cast<ULONGLONG>(value.QuadPart);
  return true;
}

void LogWrongSize(ULONGLONG size) { LOG_W("File has wrong size %llu\n", static_cast<unsigned long long>(size)); }

// The two characters of a card as the code they give. The characters count as signed bytes
// whatever the compiler's char is, so that files read as they always have.
int CardCode(const char* at) {
  const int d1 = static_cast<signed char>(at[0]);
  const int d2 = static_cast<signed char>(at[1]);
  return (d1 - '0') * 10 + (d2 - '0');
}

// Decodes every record into deals (emptied first). On a bad record the list is emptied
// again and the record's 1-based number is logged.
bool ParseDeals(const std::vector<char>& bytes, DWORD recordSize, std::vector<t_deal>* deals) {
  deals->clear();
  const size_t count = bytes.size() / recordSize;
  deals->reserve(count);
  for (size_t k = 1; k <= count; ++k) {
    const char* record = bytes.data() + (k - 1) * recordSize;
    bool taken[kCardsPerDeal + 1] = {};
    t_deal deal{};
    constexpr int kStored = 3 * kCardsPerHand;
    for (int position = 0; position < kStored; ++position) {
      const int code = CardCode(record + 2 * position);
      if (code < 1 || code > kCardsPerDeal) {
        deals->clear();
        LOG_W("Card out of range in deal %i\n", static_cast<int>(k));
        return false;
      }
      if (taken[code]) {
        deals->clear();
        LOG_W("Duplcate card in deal %i\n", static_cast<int>(k));
        return false;
      }
      taken[code] = true;
      deal.cards[position] = static_cast<BYTE>(code);
    }
    int west = kStored;
    for (int code = 1; code <= kCardsPerDeal; ++code) {
      if (!taken[code]) deal.cards[west++] = static_cast<BYTE>(code);
    }
    deals->push_back(deal);
  }
  return true;
}

// The records of an opened file of size bytes, read from its start.
BOOL ReadRecords(Format format, HANDLE file, ULONGLONG size, std::vector<t_deal>* deals) {
  const DWORD recordSize = RecordSize(format);
  if (size % recordSize != 0) {
    if (format == Format::Bri) {
      LogWrongSize(size);
    } else {
      LOG_W("File has wrong size\n");
    }
    return FALSE;
  }
  // Checked before the buffer is sized from it: a huge file is refused, not a reason to end.
  if (size > kMaxDealFileSize) {
    LOG_W("File too large %llu\n", static_cast<unsigned long long>(size));
    return FALSE;
  }
  std::vector<char> bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    LOG_W("Out of mem\n");
    return FALSE;
  }
  LOG_D("%u\n", recordSize);

  // Exactly the size checked above is read, even if the file has grown since.
  DWORD done = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(size), &done, nullptr)) {
    LOG_W("Error reading file\n");
    return FALSE;
  }
  if (done < size) {
    LOG_W("Error reading file II\n");
    return FALSE;
  }
  if (format == Format::Bri) {
    LOG_D("Bri File contains %i deals OK\n", static_cast<int>(size / recordSize));
  } else {
    LOG_D("File OK\n");
  }
  return ParseDeals(bytes, recordSize, deals) ? TRUE : FALSE;
}

BOOL ReadRecordFile(Format format, const CString& fileName, std::vector<t_deal>* deals) {
  if (deals == nullptr) return FALSE;
  ScopedHandle file(OpenDealFile(fileName));
  ULONGLONG size = 0;
  if (!file.IsOpen() || !DealFileSize(file.Get(), &size)) return FALSE;
  return ReadRecords(format, file.Get(), size, deals);
}

}  // namespace

BOOL IsDealFileName(const char* name) { return name && FormatOfName(name) ? TRUE : FALSE; }

BOOL ReadDealFile(const CString& fileName, std::vector<t_deal>* deals) {
  if (deals == nullptr) return FALSE;
  ScopedHandle file(OpenDealFile(fileName));
  ULONGLONG size = 0;
  if (!file.IsOpen() || !DealFileSize(file.Get(), &size)) return FALSE;
  const std::optional<Format> format = FormatOfName(fileName);
  if (!format) {
    LOG_W("File name unmatched\n");
    return FALSE;
  }
  if (format == Format::Bri) {
    LOG_I("This matches a bri file name\n");
  } else {
    LOG_I("This matches a dup file name\n");
  }
  if (size % RecordSize(*format) != 0) {
    LogWrongSize(size);
    return FALSE;
  }
  // The format's reader goes on with the file opened here: it is opened once.
  return ReadRecords(*format, file.Get(), size, deals);
}

BOOL ReadBriFile(const CString& fileName, std::vector<t_deal>* deals) {
  return ReadRecordFile(Format::Bri, fileName, deals);
}

BOOL ReadDupFile(const CString& fileName, std::vector<t_deal>* deals) {
  return ReadRecordFile(Format::Dup, fileName, deals);
}
