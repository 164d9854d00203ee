// What a process that dies while writing leaves behind, and what the others
// and the next open make of it. A child process is killed just before its
// n-th write to any file (the pwrite the engine writes with is wrapped here),
// for every n until the child finishes its work; an index file of another
// program must never look like such a cut write.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "xbase_engine/tests/EngineTestUtil.h"

namespace {

long g_writes = 0;
long g_killAt = 0;  // 0: no kill

}  // namespace

// Every write of the engine passes here; in a child with a kill point set,
// the process dies just before write number g_killAt.
extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  using Real = ssize_t (*)(int, const void*, size_t, off_t);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pwrite"));
  if (g_killAt > 0 && ++g_writes >= g_killAt) raise(SIGKILL);
  return real(fd, buf, n, offset);
}

namespace {

using namespace xbetest;

// Runs body in a child killed before its killAt-th write; true when the kill
// came, false when the body finished first (the child must then end well).
template <class F>
bool KilledAt(long killAt, F body) {
  const pid_t pid = fork();
  if (pid == 0) {
    xb_FinalizeSession();
    xb_SetLockTimeout(0);
    g_writes = 0;
    g_killAt = killAt;
    body();
    g_killAt = 0;
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "kill point " << killAt;
  return false;
}

const std::vector<std::string> kNames = {"MAPLE", "ASH", "OAK", "ELM", "YEW", "FIR", "BIRCH", "ALDER", "PINE",
                                         "LARCH", "HAZEL", "ROWAN", "BEECH", "CEDAR", "SPRUCE", "WILLOW"};

class XbeDeadWriters : public EngineTest {
 protected:
  std::string Tab() const { return dir.File("T.DBF"); }
  std::string A() const { return dir.File("A.NTX"); }
  std::string B() const { return dir.File("B.NTX"); }
  std::string Saved(const std::string& p) const { return p + ".saved"; }

  // T.DBF with kNames and two orders whose keys both hold NAME; kept aside
  // so that every kill point starts from the same files.
  void MakeFiles() {
    ASSERT_TRUE(MakeTable(Tab(), XB_TYPE_NTX, false));
    ASSERT_GT(OpenTable(Tab(), XB_OPEN_EXCLUSIVE), 0);
    for (size_t i = 0; i < kNames.size(); ++i) {
      xb_AppendBlank();
      xb_PutString("NAME", kNames[i].c_str());
      xb_PutInteger("QTY", int(i) + 1);
    }
    ASSERT_GT(xb_Index(A().c_str(), "NAME", nullptr, 0, 0), 0);
    ASSERT_GT(xb_Index(B().c_str(), "STR(QTY,5)+NAME", nullptr, 0, 0), 0);
    xb_CloseAll();
    for (const auto& p : {Tab(), A(), B()}) std::filesystem::copy_file(p, Saved(p));
  }
  void Restore() {
    for (const auto& p : {Tab(), A(), B()}) {
      std::filesystem::copy_file(Saved(p), p, std::filesystem::copy_options::overwrite_existing);
    }
  }
  static bool OpenBoth(const std::string& a, const std::string& b) {
    return xb_IndexOpen(a.c_str()) > 0 && xb_IndexOpen(b.c_str()) > 0;
  }

  // The record numbers of the current table sorted by each order's key.
  static std::vector<int> Expected(bool byQty) {
    std::vector<std::pair<std::string, int>> keys;
    const short keep = xb_SetOrder(0);
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
      char qty[16];
      std::snprintf(qty, sizeof qty, "%5d", int(xb_GetLong("QTY")));
      const std::string name = xb_GetString("NAME");
      keys.emplace_back(byQty ? std::string(qty) + name : name, xb_RecNo());
    }
    xb_SetOrder(keep);
    std::stable_sort(keys.begin(), keys.end());
    std::vector<int> recs;
    for (const auto& k : keys) recs.push_back(k.second);
    return recs;
  }
  static std::vector<int> Walk(short order) {
    xb_SetOrder(order);
    std::vector<int> recs;
    for (xb_GoTop(); !xb_Eof() && recs.size() < 1000; xb_Skip(1)) recs.push_back(xb_RecNo());
    return recs;
  }
  // Both orders of the open area hold exactly the table's records in key order.
  static void ExpectOrdersMatch(long killAt) {
    EXPECT_EQ(Walk(1), Expected(false)) << "order on NAME, kill point " << killAt;
    EXPECT_EQ(Walk(2), Expected(true)) << "order on QTY and NAME, kill point " << killAt;
  }
  // The table opened (mode) with both orders, as the kill left them.
  void ExpectOrdersMatchAfterOpen(short mode, long killAt) {
    ASSERT_GT(OpenTable(Tab(), mode), 0);
    ASSERT_TRUE(OpenBoth(A(), B())) << "kill point " << killAt;
    ExpectOrdersMatch(killAt);
  }
  // A and B in the order every writer locks (and marks) them: that of the
  // files themselves (device, inode), whatever names they are opened by.
  std::pair<std::string, std::string> InLockOrder() const {
    struct stat a {}, b {};
    EXPECT_EQ(stat(A().c_str(), &a), 0);
    EXPECT_EQ(stat(B().c_str(), &b), 0);
    if (std::pair(a.st_dev, a.st_ino) < std::pair(b.st_dev, b.st_ino)) return {A(), B()};
    return {B(), A()};
  }
  // A child that holds the index lock of path from held.Send() until it
  // receives done; answers its pid.
  static pid_t HoldIndexLock(const std::string& path, Signal& held, Signal& done) {
    const pid_t holder = fork();
    if (holder == 0) {
      const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      struct flock l {};
      l.l_type = F_WRLCK;
      l.l_whence = SEEK_SET;
      l.l_start = off_t((1LL << 32) + 8);
      l.l_len = 1;
      if (fd < 0 || fcntl(fd, F_OFD_SETLK, &l) != 0) _exit(2);
      held.Send();
      done.Receive();
      _exit(0);
    }
    return holder;
  }
  // True when an .NTX shows a write of this engine at work or cut short.
  static bool Marked(const std::string& path) {
    const auto head = ReadAll(path);
    return head.size() > 3 && head[1] == 0xA5 && (head[2] & 1) != 0;
  }

  // For kill points 1, 2, ...: fresh files, before(), child killed at that
  // write, check(killAt, killed), all areas closed; until the child finishes
  // or a check fails. Answers the last kill point.
  template <class Child, class Check>
  long EachKillPoint(Child child, Check check, const std::function<void()>& before = {}) {
    long killAt = 1;
    for (; killAt < 400; ++killAt) {
      Restore();
      if (before) before();
      const bool killed = KilledAt(killAt, child);
      check(killAt, killed);
      xb_CloseAll();
      if (HasFailure() || !killed) break;
    }
    return killAt;
  }
};

// A key change and an append at commit level normal, in a shared open: each
// kill leaves both index files either right or marked, and the next writable
// open rebuilds the marked ones.
TEST_F(XbeDeadWriters, EveryIndexAWriteTouchesIsRightOrRebuiltAfterAKill) {
  MakeFiles();
  const long points = EachKillPoint(
      [&] {
        if (OpenTable(Tab()) <= 0 || !OpenBoth(A(), B())) _exit(2);
        xb_Go(7);
        xb_PutString("NAME", "ZEBRA");
        xb_Commit();
        xb_AppendBlank();
        xb_PutString("NAME", "AARDVARK");
        xb_PutInteger("QTY", 99);
        xb_Commit();
        xb_CloseAll();
      },
      [&](long killAt, bool) { ExpectOrdersMatchAfterOpen(XB_OPEN_SHARED, killAt); });
  EXPECT_GT(points, 5);
}

// Commit level none under exclusive use: records reach the table while their
// key changes wait in memory. A kill at any write leaves the orders right or
// marked for the rebuild the next open makes.
TEST_F(XbeDeadWriters, KeyChangesHeldBackInABatchLeaveTheIndexesMarkedUntilWritten) {
  MakeFiles();
  const long points = EachKillPoint(
      [&] {
        if (xb_UseEx(Tab().c_str(), "", XB_OPEN_EXCLUSIVE, XB_TYPE_NTX, XB_COMMIT_NONE) <= 0 || !OpenBoth(A(), B())) {
          _exit(2);
        }
        for (int r : {3, 9, 15}) {
          xb_Go(r);
          xb_PutString("NAME", ("Q" + std::to_string(r)).c_str());
        }
        for (int i = 0; i < 3; ++i) {
          xb_AppendBlank();
          xb_PutString("NAME", ("NEW" + std::to_string(i)).c_str());
          xb_PutInteger("QTY", 50 - i);
        }
        xb_Go(1);
        xb_PutString("NAME", "ZULU");
        xb_Commit();
        xb_CloseAll();
      },
      [&](long killAt, bool killed) {
        if (!killed) {
          // The batch finished: its marks are gone (mark byte back, counter even).
          for (const auto& p : {A(), B()}) {
            const auto head = ReadAll(p);
            EXPECT_EQ(head[1], 0) << p;
            EXPECT_EQ(head[2] & 1, 0) << p;
          }
        }
        ExpectOrdersMatchAfterOpen(XB_OPEN_EXCLUSIVE, killAt);
      });
  EXPECT_GT(points, 5);
}

// A process sharing the table dies in the middle of an index write while
// this one has it open: this one's next append and moves work (the marked
// index is rebuilt here) instead of failing on every call.
TEST_F(XbeDeadWriters, ASurvivorRebuildsWhatADeadPeerLeftMarkedAndGoesOn) {
  MakeFiles();
  int marked = 0;
  short area = 0;
  EachKillPoint(
      [&] {
        if (OpenTable(Tab()) <= 0 || !OpenBoth(A(), B())) _exit(2);
        xb_Go(4);
        xb_PutString("NAME", "ZEBRA");
        xb_Commit();
        xb_CloseAll();
      },
      [&](long killAt, bool) {
        ASSERT_GT(area, 0);
        xb_Select(area);
        const auto head = ReadAll(A());
        marked += head.size() > 1 && head[1] != 0 ? 1 : 0;
        const int before = xb_RecCount();
        const int rec = xb_AppendBlankEx(1);
        ASSERT_EQ(rec, before + 1) << "kill point " << killAt;
        xb_PutString("NAME", "AARDVARK");
        xb_Commit();
        xb_Unlock(rec);
        ExpectOrdersMatch(killAt);
        xb_SetOrder(1);
        EXPECT_TRUE(xb_Seek("AARDVARK")) << "kill point " << killAt;
      },
      [&] {
        // This process has the table open when the peer dies.
        area = OpenTable(Tab());
        if (area > 0 && !OpenBoth(A(), B())) area = 0;
      });
  // Some kill points came inside an index write.
  EXPECT_GT(marked, 0);
}

// An append whose index cannot be changed (another process holds the index
// lock past the time-out) fails without adding a record or keeping a lock.
TEST_F(XbeDeadWriters, AFailedAppendAddsNothingAndKeepsNoLock) {
  MakeFiles();
  Signal held, done;
  const pid_t holder = HoldIndexLock(A(), held, done);
  ASSERT_TRUE(held.Receive());
  ASSERT_GT(OpenTable(Tab()), 0);
  ASSERT_TRUE(OpenBoth(A(), B()));
  const int before = xb_RecCount();
  const auto sizeBefore = std::filesystem::file_size(Tab());
  EXPECT_EQ(xb_AppendBlankEx(1), 0);
  EXPECT_EQ(xb_RecCount(), before);
  EXPECT_EQ(std::filesystem::file_size(Tab()), sizeBefore);
  // No record lock is left behind: another process claims the next record.
  EXPECT_TRUE(InChild([&] {
    ASSERT_GT(OpenTable(Tab()), 0);
    EXPECT_EQ(xb_AppendBlankEx(1), before + 1);
    xb_CloseAll();
  }, 30));
  done.Send();
  waitpid(holder, nullptr, 0);
  // Once the index is free, appends work again, keys included.
  const int rec = xb_AppendBlankEx(1);
  EXPECT_EQ(rec, before + 2);
  xb_PutString("NAME", "AARDVARK");
  xb_Commit();
  xb_Unlock(rec);
  xb_SetOrder(1);
  EXPECT_TRUE(xb_Seek("AARDVARK"));
  xb_CloseAll();
}

// Two processes that know the same index files by different names mark and
// lock them in the same order, that of the files: names that sort the other
// way round still mark the first file first, so no two writers wait for
// each other's lock crosswise.
TEST_F(XbeDeadWriters, IndexesAreMarkedInTheOrderOfTheFilesWhateverTheirNames) {
  MakeFiles();
  const auto order = InLockOrder();
  const std::string first = order.first;
  const std::string second = order.second;
  // Hard links whose names sort opposite to the files' order.
  const std::string early = dir.File("M1.NTX");
  const std::string late = dir.File("M2.NTX");
  bool anyMarked = false;
  EachKillPoint(
      [&] {
        if (OpenTable(Tab()) <= 0 || !OpenBoth(late, early)) _exit(2);
        xb_Go(7);
        xb_PutString("NAME", "ZEBRA");
        xb_Commit();
        xb_CloseAll();
      },
      [&](long killAt, bool) {
        const bool markedFirst = Marked(first);
        const bool markedSecond = Marked(second);
        if (anyMarked || !(markedFirst || markedSecond)) return;
        // The earliest kill that leaves a mark leaves the first file's alone.
        anyMarked = true;
        EXPECT_TRUE(markedFirst && !markedSecond) << "kill point " << killAt;
      },
      [&] {
        std::filesystem::remove(early);
        std::filesystem::remove(late);
        std::filesystem::create_hard_link(second, early);
        std::filesystem::create_hard_link(first, late);
      });
  EXPECT_TRUE(anyMarked);
}

// A write that one of its indexes cannot take (its lock stays busy) is
// refused before anything is written: the index the write reached first is
// neither changed nor marked, the table keeps the record, and the record
// shows its stored values again.
TEST_F(XbeDeadWriters, AWriteOneIndexRefusesLeavesEveryFileAsItWas) {
  MakeFiles();
  const auto order = InLockOrder();
  Signal held, done;
  const pid_t holder = HoldIndexLock(order.second, held, done);
  ASSERT_TRUE(held.Receive());
  const auto table = ReadAll(Tab());
  const auto a = ReadAll(A());
  const auto b = ReadAll(B());
  ASSERT_GT(OpenTable(Tab()), 0);
  ASSERT_TRUE(OpenBoth(A(), B()));
  xb_Go(7);
  xb_PutString("NAME", "ZEBRA");
  xb_Commit();
  EXPECT_STREQ(xb_GetTrimString("NAME"), kNames[6].c_str());
  EXPECT_TRUE(ReadAll(Tab()) == table);
  EXPECT_TRUE(ReadAll(A()) == a);
  EXPECT_TRUE(ReadAll(B()) == b);
  done.Send();
  waitpid(holder, nullptr, 0);
  // With the lock free the same write goes through, keys included.
  xb_Go(7);
  xb_PutString("NAME", "ZEBRA");
  xb_Commit();
  ExpectOrdersMatch(0);
  xb_CloseAll();
}

// ---- an index file another program wrote ----

// That program counts its changes in the word at offset 2 and leaves it odd:
// the index opens read-only, shared and exclusive, is read as it is, and no
// open rewrites it. A change by this engine keeps it readable, and a write of
// this engine cut short in it is still told (from the mark): a read-only open
// refuses it, a writable one rebuilds it.
TEST_F(XbeDeadWriters, AnotherProgramsIndexIsReadAsItIsAndOnlyCutWritesOfOursCount) {
  const std::string dbf = dir.File("ntx-char.dbf");
  const std::string ntx = dir.File("ntx-char.ntx");
  CopyTestData(dir, "ntx_foreign", {"ntx-char.dbf", "ntx-char.ntx"});  // the other program's table and index
  const auto original = ReadAll(ntx);
  ASSERT_EQ(original[2] & 1, 1);
  for (short mode : {XB_OPEN_READONLY, XB_OPEN_SHARED, XB_OPEN_EXCLUSIVE}) {
    ASSERT_GT(OpenTable(dbf, mode, "ntx_char"), 0) << "mode " << mode;
    ASSERT_GT(xb_IndexOpen(ntx.c_str()), 0) << "mode " << mode;
    xb_SetOrder(1);
    std::vector<std::string> keys;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) keys.push_back(xb_GetTrimString("V1"));
    EXPECT_EQ(keys.size(), 68u) << "mode " << mode;
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "mode " << mode;
    EXPECT_TRUE(xb_Seek("9h")) << "mode " << mode;
    xb_CloseAll();
    EXPECT_TRUE(ReadAll(ntx) == original) << "an open without a write changed the file, mode " << mode;
  }
  const auto change = [&](const char* from, const char* to) {
    if (OpenTable(dbf, XB_OPEN_SHARED, "ntx_char") <= 0 || xb_IndexOpen(ntx.c_str()) <= 0) _exit(2);
    xb_SetOrder(1);
    EXPECT_TRUE(xb_Seek(from));
    xb_PutString("V1", to);
    xb_Commit();
    xb_CloseAll();
  };
  change("9h", "00");
  const auto written = ReadAll(ntx);
  EXPECT_EQ(written[1], original[1]);  // the mark byte is put back
  EXPECT_NE(written[2] | written[3] << 8, original[2] | original[3] << 8);
  // Killed at its third write: the mark with the odd counter and the record are written.
  ASSERT_TRUE(KilledAt(3, [&] { change("00", "01"); }));
  ASSERT_GT(OpenTable(dbf, XB_OPEN_READONLY, "ntx_char"), 0);
  EXPECT_EQ(xb_IndexOpen(ntx.c_str()), 0);
  xb_CloseAll();
  ASSERT_GT(OpenTable(dbf, XB_OPEN_SHARED, "ntx_char"), 0);
  ASSERT_GT(xb_IndexOpen(ntx.c_str()), 0);
  xb_SetOrder(1);
  std::vector<std::string> keys;
  for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) keys.push_back(xb_GetTrimString("V1"));
  EXPECT_EQ(keys.size(), 68u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(keys.front(), "01");
  xb_CloseAll();
  EXPECT_EQ(ReadAll(ntx)[1], 0);
}

}  // namespace
