#include "xbase_engine/index/PageStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "xbase_engine/Dbf.h"
#include "xbase_engine/Locks.h"

namespace xbe::idx {

PageStore::PageStore(const std::string& path, bool create, bool writable, uint32_t pageSize,
                     uint32_t counterOffset, int counterWidth, int markOffset)
    : path_(path),
      pageSize_(pageSize),
      counterOffset_(counterOffset),
      counterWidth_(counterWidth),
      markOffset_(markOffset) {
  int flags = O_CLOEXEC | (writable ? O_RDWR : O_RDONLY);
  // Never cut on opening: other processes may map the file; a rebuild
  // replaces its contents under the counter bracket.
  if (create) flags |= O_CREAT;
  fd_ = OpenRegular(path, flags);
  if (!fd_ && writable && !create) fd_ = OpenRegular(path, O_RDONLY);
  else writable_ = writable;
  if (!fd_) throw XbError("Cannot open index " + path + ": " + std::strerror(errno));
  if (fd_ && writable && !create) {
    const int mode = ::fcntl(fd_.Get(), F_GETFL);
    writable_ = (mode & O_ACCMODE) == O_RDWR;
  }
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) throw XbError("Cannot read the status of index " + path + ": " + std::strerror(errno));
  identity_ = {st.st_dev, st.st_ino};
  size_ = FileSize(fd_.Get());
  end_ = size_;
}

PageStore::~PageStore() {
  if (locked_) Unlock(fd_.Get(), kIndexLockByte, 1);
}

void PageStore::ReadInto(uint8_t* dst, size_t n, uint64_t offset, uint64_t known) {
  if (offset + n > size_) {
    size_ = FileSize(fd_.Get());
    if (offset + n > size_) throw XbError("Damaged index (page beyond the end of the file): " + path_);
  }
  if (known == 0 || known > size_ || offset + n > known) known = size_;
  switch (mapping_.Read(fd_.Get(), dst, n, offset, known)) {
    case FileMapping::Result::kDone:
      return;
    case FileMapping::Result::kShrunk:
      size_ = std::min(size_, FileSize(fd_.Get()));
      break;
    case FileMapping::Result::kUnavailable:
      break;
  }
  // Whatever the file still holds, pread tells exactly.
  if (ReadUpTo(fd_.Get(), dst, n, offset) < n) throw XbError("Damaged index (file cut short): " + path_);
}

const uint8_t* PageStore::Bytes(uint64_t offset, size_t length) {
  if (buf_.size() < length) buf_.resize(length);
  ReadInto(buf_.data(), length, offset);
  return buf_.data();
}

uint32_t PageStore::Counter() {
  uint8_t b[4] = {};
  // Only the counter's own bytes need to be in the file: checking the probe
  // byte after them proves it without a system call.
  ReadInto(b, size_t(counterWidth_), counterOffset_, probe_);
  // The pages read after the counter are not to be read before it (a compiler barrier: the
  // reads are copies out of the file, ordered for other processes by the kernel).
  std::atomic_signal_fence(std::memory_order_acquire);
  return counterWidth_ == 2 ? ReadLe16(b) : ReadLe32(b);
}

void PageStore::FindProbe() {
  probe_ = 0;
  const uint64_t from = uint64_t(counterOffset_) + uint64_t(counterWidth_);
  const uint64_t upto = std::min<uint64_t>(size_, std::min<uint64_t>(pageSize_, from + 64));
  if (upto <= from) return;
  uint8_t b[128];
  const size_t n = size_t(upto - from);
  try {
    ReadInto(b, n, from);
  } catch (const XbError&) {
    return;  // the file was cut meanwhile: no probe, its reads find out
  }
  for (size_t i = 0; i < n; ++i) {
    if (b[i] != 0) {
      probe_ = from + i + 1;
      return;
    }
  }
}

void PageStore::PutCounter(uint32_t v) {
  if (markOffset_ < 0) {
    uint8_t b[4];
    WriteLe32(b, v);
    WriteAt(fd_.Get(), b, size_t(counterWidth_), counterOffset_);
    return;
  }
  // The mark byte lies just before the counter: one write sets (odd
  // counter) or clears (even counter) both. A reader that sees the odd
  // counter before the mark finds the writer's lock held and waits.
  uint8_t b[5];
  b[0] = (v & 1) ? kWriteMark : markSaved_;
  WriteLe32(b + 1, v);
  WriteAt(fd_.Get(), b, 1 + size_t(counterWidth_), uint64_t(markOffset_));
}

bool PageStore::AtWork(uint32_t c) {
  if (!(c & 1)) return false;
  if (markOffset_ < 0) return true;
  uint8_t b = 0;
  ReadInto(&b, 1, uint64_t(markOffset_), probe_);
  return b == kWriteMark;
}

bool PageStore::CutShort() {
  if (bracketOpen_) return false;
  const uint32_t c = Counter();
  if (!(c & 1) || ForeignOdd(c) || !AtWork(c)) return false;
  // A live writer holds the lock.
  if (!TryLock(fd_.Get(), kIndexLockByte, 1, LockType::Read)) return false;
  Unlock(fd_.Get(), kIndexLockByte, 1);
  return AtWork(Counter());
}

bool PageStore::Sync(int waitMs) {
  // Our own bracket: nobody else writes, the cache is the file.
  if (bracketOpen_) return true;
  uint32_t c = Counter();
  // An odd value another program left, found so when first seen.
  if (ForeignOdd(c)) return true;
  if (c & 1) {
    if (writing_ && AtWork(c)) throw NeedsRebuild(path_);
    // A writer is at work, or died at work: its lock tells which.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs + 2000);
    for (;;) {
      if (TryLock(fd_.Get(), kIndexLockByte, 1, LockType::Read)) {
        Unlock(fd_.Get(), kIndexLockByte, 1);
        c = Counter();
        // Odd with the lock free: a writer died, unless the format's mark
        // says the value is another program's.
        if (AtWork(c)) {
          if (!acceptBroken_) throw NeedsRebuild(path_);
          broken_ = true;
        }
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) throw XbError("Index is busy: " + path_);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      c = Counter();
      if (!(c & 1)) break;
    }
  }
  if (synced_ && c == seen_) return true;
  if (HasDirty()) throw XbError("Index changed by another writer during a batch: " + path_);
  ClearCache();
  seen_ = c;
  synced_ = true;
  size_ = FileSize(fd_.Get());
  if (!writing_) end_ = size_;
  FindProbe();
  return false;
}

void PageStore::Validate() {
  if (writing_) return;
  if (Counter() != seen_) throw Changed{};
}

Node* PageStore::Keep(std::unique_ptr<Node> n) {
  Node* p = n.get();
  const size_t i = n->offset / pageSize_;
  if (i >= cache_.size()) cache_.resize(std::max(i + 1, cache_.size() * 2));
  cache_[i] = std::move(n);
  return p;
}

void PageStore::ClearCache() {
  cache_.clear();
  ++countEpoch;
}

void PageStore::BeginWrite(int waitMs, bool rebuild) {
  if (!writable_) throw XbError("Index is read-only: " + path_);
  if (writing_) return;
  if (!LockWithTimeout(fd_.Get(), kIndexLockByte, 1, LockType::Write, std::max(waitMs, 2000))) {
    throw XbError("Index lock failure: " + path_);
  }
  locked_ = true;
  try {
    if (rebuild) {
      // Whatever the file holds is about to be replaced.
      size_ = FileSize(fd_.Get());
      uint32_t c = 0;
      if (size_ >= uint64_t(counterOffset_) + uint64_t(counterWidth_)) c = Counter();
      seen_ = c;
      synced_ = true;
      broken_ = false;
      acceptBroken_ = false;
      ClearCache();
      dirty_.clear();
      rawDirty_.clear();
    } else {
      Sync(0);
    }
  } catch (...) {
    EndWrite();
    throw;
  }
  writing_ = true;
  end_ = std::max(end_, size_);
}

void PageStore::WriteRaw(uint64_t offset, std::vector<uint8_t> bytes) {
  for (auto& [off, b] : rawDirty_) {
    if (off == offset && b.size() == bytes.size()) {
      b = std::move(bytes);
      return;
    }
  }
  rawDirty_.emplace_back(offset, std::move(bytes));
}

uint32_t PageStore::Allocate() {
  const uint64_t off = end_;
  if (off + pageSize_ > 0xFFFFFFF0u) throw XbError("Index file full: " + path_);
  end_ += pageSize_;
  return uint32_t(off);
}

void PageStore::BracketOpen() {
  openValue_ = OpenValue();
  if (markOffset_ >= 0) {
    uint8_t b = 0;
    ReadInto(&b, 1, uint64_t(markOffset_), probe_);
    // A mark a dead writer left is no byte of the format.
    markSaved_ = b == kWriteMark ? 0 : b;
  }
  PutCounter(openValue_);
  bracketOpen_ = true;
  // A header written with the nodes carries the odd counter (and the mark) too.
  for (auto& [off, b] : rawDirty_) StampOpen(b, off);
}

void PageStore::StampOpen(std::vector<uint8_t>& bytes, uint64_t off) {
  if (off <= counterOffset_ && counterOffset_ + uint64_t(counterWidth_) <= off + bytes.size()) {
    uint8_t c[4];
    WriteLe32(c, openValue_);
    std::memcpy(bytes.data() + (counterOffset_ - off), c, size_t(counterWidth_));
  }
  if (markOffset_ >= 0 && off <= uint64_t(markOffset_) && uint64_t(markOffset_) < off + bytes.size()) {
    markSaved_ = bytes[uint64_t(markOffset_) - off];
    bytes[uint64_t(markOffset_) - off] = kWriteMark;
  }
}

void PageStore::BracketClose() {
  seen_ = (openValue_ + 1) & Mask();
  PutCounter(seen_);
  bracketOpen_ = false;
  size_ = std::max(size_, end_);
  FindProbe();
}

void PageStore::CancelWrite() {
  if (bracketOpen_ && writing_) BracketClose();
  Abandon();
  EndWrite();
}

void PageStore::Abandon() {
  dirty_.clear();
  rawDirty_.clear();
  ClearCache();
  synced_ = false;
}

void PageStore::EndWrite() {
  writing_ = false;
  // A bracket still open stays on the file: the index is marked.
  bracketOpen_ = false;
  if (locked_) {
    Unlock(fd_.Get(), kIndexLockByte, 1);
    locked_ = false;
  }
}

void PageStore::Rewrite(const std::vector<uint8_t>& bytes, bool shrink) {
  dirty_.clear();
  rawDirty_.clear();
  openValue_ = OpenValue();
  std::vector<uint8_t> copy = bytes;
  StampOpen(copy, 0);
  PutCounter(openValue_);
  bracketOpen_ = true;
  WriteAt(fd_.Get(), copy.data(), copy.size(), 0);
  // Other processes may map the old length: only exclusive use may cut it.
  if (shrink && ::ftruncate(fd_.Get(), off_t(copy.size())) != 0) throw XbError("Cannot cut the index " + path_);
  ClearCache();
  end_ = copy.size();
  BracketClose();
  size_ = FileSize(fd_.Get());
  end_ = shrink ? size_ : copy.size();
  FindProbe();
}

}  // namespace xbe::idx
