// Share modes of device opens within the process: an open that the access or share mode
// of another live open of the same device forbids fails with ERROR_SHARING_VIOLATION, as
// on the original platform. Devices are keyed by their identity (the character device's
// number, or the socket's inode on a fake device tree).
#pragma once

#include <memory>
#include <string>

#include "platform/types/wintypes.h"

namespace platform::devices {

// One recorded open; dropping it ends the open's claim.
class ShareClaim {
 public:
  ShareClaim(std::string key, std::uint64_t id) : m_key(std::move(key)), m_id(id) {}
  ~ShareClaim();
  ShareClaim(const ShareClaim&) = delete;
  ShareClaim& operator=(const ShareClaim&) = delete;

 private:
  std::string m_key;
  std::uint64_t m_id;
};

// Records an open with the CreateFileA access and share bits; ERROR_SHARING_VIOLATION
// when it conflicts with an open already recorded for key.
DWORD ClaimShare(const std::string& key, DWORD access, DWORD share, std::unique_ptr<ShareClaim>* claim);

}  // namespace platform::devices
