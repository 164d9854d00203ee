#include "xbase_engine/FileReplacement.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "xbase_engine/Dbf.h"
#include "xbase_engine/Table.h"

namespace xbe {

TempFile::TempFile(const std::string& path) {
  name_ = path + ".XXXXXX";
  fd_ = UniqueFd(::mkostemp(name_.data(), O_CLOEXEC));
  if (!fd_) throw XbError("Cannot create a file beside " + path + ": " + std::strerror(errno));
}

TempFile::~TempFile() {
  if (!kept_) ::unlink(name_.c_str());
}

UniqueFd TempFile::RenameTo(const std::string& path) {
  if (::rename(name_.c_str(), path.c_str()) != 0) throw XbError("Cannot replace " + path + ": " + std::strerror(errno));
  kept_ = true;
  return std::move(fd_);
}

void KeepOwnerAndMode(const Table& table, int fd) {
  struct stat old {};
  if (!table.FileStatus(old)) {
    throw XbError("Cannot read the permissions of " + table.Path() + ": " + std::strerror(errno));
  }
  // Another owner needs privileges; the group alone may still be ours to
  // give. Where neither is allowed the new file stays the process's own.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
  }
  // After the owner: a change of owner may clear the set-id bits.
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    throw XbError("Cannot give the new table the permissions of " + table.Path() + ": " + std::strerror(errno));
  }
}

}  // namespace xbe
