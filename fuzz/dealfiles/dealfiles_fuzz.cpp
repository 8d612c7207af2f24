// Writes the input to a file and reads it both as a ".bri" and as a ".dup" file. Besides
// the sanitizers' checks: an accepted file gives one deal per record, each holding every
// card once; a refused one leaves the list as it was or empty.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/dealfiles/dealfiles.h"
#include "common/log/log.h"
#include "platform/afx/cstring.h"

namespace {

std::string g_dir;

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

void Check(const char* name, DWORD recordSize, const uint8_t* data, size_t size) {
  const std::string path = g_dir + "/" + name;
  WriteInput(path, data, size);
  t_deal marker{};
  marker.cards[0] = 99;
  std::vector<t_deal> deals{marker};
  if (ReadDealFile(CString(path.c_str()), &deals)) {
    if (size % recordSize != 0 || deals.size() != size / recordSize) std::abort();
    for (const t_deal& deal : deals) {
      bool seen[kCardsPerDeal + 1] = {};
      for (BYTE code : deal.cards) {
        if (code < 1 || code > kCardsPerDeal || seen[code]) std::abort();
        seen[code] = true;
      }
    }
  } else if (!deals.empty() && (deals.size() != 1 || deals[0].cards[0] != 99)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogSetFlags(0x20, 0x22);  // no console output for the reader's warnings
  // A memory file system where there is one: rewriting a file on a disk one may flush it.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/dealfiles-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  g_dir = pattern;
  std::atexit([] {
    std::remove((g_dir + "/input.bri").c_str());
    std::remove((g_dir + "/input.dup").c_str());
    std::remove(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check("input.bri", kBriRecordSize, data, size);
  Check("input.dup", kDupRecordSize, data, size);
  return 0;
}
