// Whole-buffer I/O over POSIX descriptors, and opening files safely.
#include "xbase_engine/Posix.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "xbase_engine/Dbf.h"

namespace xbe {

bool ReadAt(int fd, void* buf, size_t n, uint64_t offset) {
  auto* p = static_cast<uint8_t*>(buf);
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, off_t(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
    offset += uint64_t(r);
  }
  return true;
}

size_t ReadUpTo(int fd, void* buf, size_t n, uint64_t offset) {
  auto* p = static_cast<uint8_t*>(buf);
  size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, p + done, n - done, off_t(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += size_t(r);
  }
  return done;
}

void WriteAt(int fd, const void* buf, size_t n, uint64_t offset) {
  auto* p = static_cast<const uint8_t*>(buf);
  while (n > 0) {
    const ssize_t r = ::pwrite(fd, p, n, off_t(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) throw XbError(std::string("Write error: ") + std::strerror(errno));
    p += r;
    n -= size_t(r);
    offset += uint64_t(r);
  }
}

UniqueFd OpenRegular(const std::string& path, int flags, mode_t mode) {
  // O_NONBLOCK keeps the open of a pipe without a peer from waiting; it has
  // no effect on a regular file, yet it is cleared again below.
  UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
  if (!fd) {
    // A pipe without a reader (write-only open) or a socket.
    if (errno == ENXIO) throw XbError("Not a regular file: " + path);
    return fd;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) throw XbError("Cannot stat " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw XbError("Not a regular file: " + path);
  const int fl = ::fcntl(fd.Get(), F_GETFL);
  if (fl < 0 || ::fcntl(fd.Get(), F_SETFL, fl & ~O_NONBLOCK) != 0) {
    throw XbError("Cannot set up " + path + ": " + std::strerror(errno));
  }
  return fd;
}

bool SameFile(int fd, const struct stat& st) {
  struct stat own {};
  return fd >= 0 && ::fstat(fd, &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino;
}

uint64_t FileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw XbError(std::string("Cannot stat file: ") + std::strerror(errno));
  return uint64_t(st.st_size);
}

}  // namespace xbe
