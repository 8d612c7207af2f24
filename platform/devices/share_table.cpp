/*
 * Keeps a process-wide map from device key to its live opens, each with its access and share bits,
 * guarded by one mutex. ClaimShare checks a new open against each live open of the key and records
 * it under a fresh id. The ShareClaim it returns removes exactly that record when destroyed, and
 * erases the key once its list is empty.
 */
#include "platform/devices/share_table.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel/files.h"

namespace platform::devices {
namespace {

struct Open {
  std::uint64_t id;
  DWORD access;
  DWORD share;
};

struct Table {
  std::mutex lock;
  std::map<std::string, std::vector<Open>> opens;
  std::uint64_t next_id = 1;
};

Table& TheTable() {
  // The table is never freed, so claims destroyed during static destruction still find it.
  static Table* table = new Table;
  return *table;
}

bool Reads(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0; }
bool Writes(DWORD access) { return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0; }

// Both directions are checked. An old GENERIC_READ open sharing only FILE_SHARE_READ blocks a new
// GENERIC_WRITE open. A new GENERIC_READ open with share 0 is blocked because the old one reads.
bool Conflicts(const Open& old, DWORD access, DWORD share) {
  // An old open that neither reads nor writes never blocks anyone.
  if (!Reads(old.access) && !Writes(old.access)) return false;
  if (Reads(access) && !(old.share & FILE_SHARE_READ)) return true;
  if (Writes(access) && !(old.share & FILE_SHARE_WRITE)) return true;
  if (Reads(old.access) && !(share & FILE_SHARE_READ)) return true;
  if (Writes(old.access) && !(share & FILE_SHARE_WRITE)) return true;
  return false;
}

}  // namespace

ShareClaim::~ShareClaim() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.opens.find(m_key);
  if (it == t.opens.end()) return;
  std::erase_if(it->second, [this](const Open& open) { return open.id == m_id; });
  if (it->second.empty()) t.opens.erase(it);
}

DWORD ClaimShare(const std::string& key, DWORD access, DWORD share, std::unique_ptr<ShareClaim>* claim) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> hold(t.lock);
  // A new key starts with an empty list and so cannot conflict; a refused claim therefore never
  // leaves an empty entry behind.
  auto& opens = t.opens[key];
  // Opens that neither read nor write (attribute queries) are not checked, as on the
  // original platform.
  if (Reads(access) || Writes(access)) {
    for (const Open& old : opens) {
      if (Conflicts(old, access, share)) return ERROR_SHARING_VIOLATION;
    }
  }
  // Ids are never reused, so two identical opens of one device keep separate records.
  std::uint64_t id = t.next_id++;
  opens.push_back({id, access, share});
  *claim = std::make_unique<ShareClaim>(key, id);
  return ERROR_SUCCESS;
}

}  // namespace platform::devices
