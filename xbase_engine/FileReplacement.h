#pragma once
// A file written whole under a temporary name beside the one it replaces and
// renamed over it: a failure or a crash before the rename leaves the old file
// as it was, and the rename swaps the whole file at once.
#include <string>

#include "xbase_engine/Posix.h"

namespace xbe {

class Table;

// A temporary file beside path, removed again unless RenameTo hands it over.
class TempFile {
 public:
  explicit TempFile(const std::string& path);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int Fd() const { return fd_.Get(); }
  // Renames the file to path and hands over its descriptor.
  UniqueFd RenameTo(const std::string& path);

 private:
  std::string name_;
  UniqueFd fd_;
  bool kept_ = false;
};

// Gives the file of fd the permissions of the table's file and, where the
// system allows it, its owner and group (a temporary file starts as the
// process's own, readable by its owner only). Throws XbError naming the table
// when its permissions cannot be read or given.
void KeepOwnerAndMode(const Table& old, int fd);

}  // namespace xbe
