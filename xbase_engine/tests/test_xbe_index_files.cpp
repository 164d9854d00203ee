// Index files as bytes: hand-built .NTX, .IDX and .CDX files (written here
// from the published layouts) read by the engine, the engine's files read
// back by the same layout code, damaged files, two writing processes, and a
// writer killed in the middle of its work.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "xbase_engine/tests/EngineTestUtil.h"
#include "xbase_engine/tests/OrderShape.h"

using namespace xbetest;

namespace {

using Bytes = std::vector<unsigned char>;

void Le16(Bytes& b, size_t at, unsigned v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Le32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
unsigned Get16(const Bytes& b, size_t at) { return unsigned(b[at] | b[at + 1] << 8); }
uint32_t Get32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
std::string Pad(const std::string& s, size_t n) {
  std::string r = s;
  r.resize(n, ' ');
  return r;
}

class XbeIndexFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    xb_FinalizeSession();
    xb_SetLockTimeout(2);
  }
  void TearDown() override { xb_FinalizeSession(); }
  // Table T with NAME C(10) holding the names, closed.
  void Table(short type, const std::vector<std::string>& names) {
    ASSERT_TRUE(MakeTable(dir.File("T.DBF"), type, false));
    const short a = xb_UseEx(dir.File("T.DBF").c_str(), "T", XB_OPEN_EXCLUSIVE, type, XB_COMMIT_NORMAL);
    ASSERT_GT(a, 0);
    for (const auto& n : names) {
      xb_AppendBlank();
      xb_PutString("NAME", n.c_str());
    }
    xb_Close();
  }
  short Open(short type, short mode = XB_OPEN_SHARED) {
    return xb_UseEx(dir.File("T.DBF").c_str(), "T", mode, type, XB_COMMIT_NORMAL);
  }
  // An order over NAME in a single-order file (.NTX, .IDX), or file nullptr:
  // a tag of the production index (.CDX, .NSX).
  struct IndexKind {
    short type;
    const char* file;
  };
  // Table T of the names with the kind's order, closed; none left over from before.
  void IndexedTable(const IndexKind& k, const std::vector<std::string>& names) {
    for (const char* old : {"T.CDX", "T.NSX"}) std::remove(dir.File(old).c_str());
    Table(k.type, names);
    ASSERT_GT(Open(k.type, XB_OPEN_EXCLUSIVE), 0);
    if (k.file) {
      ASSERT_GT(xb_Index(dir.File(k.file).c_str(), "NAME", nullptr, 0, 0), 0);
    } else {
      ASSERT_GT(xb_IndexTag(nullptr, "NAME", nullptr, 0, 0, "NAME"), 0);
    }
    xb_Close();
  }
  // Opens T shared with the kind's order; false when that fails.
  bool OpenIndexed(const IndexKind& k) {
    return Open(k.type) > 0 && (!k.file || xb_IndexOpen(dir.File(k.file).c_str()) > 0);
  }
  // The pages of the kind's order as the writers left them, against a table
  // of n records that each have a key.
  ::testing::AssertionResult SoundOrder(const IndexKind& k, int n) {
    const std::string path = dir.File(k.file ? k.file : k.type == XB_TYPE_FOX ? "T.CDX" : "T.NSX");
    return TextOrdersSound(path, n);
  }
  static std::vector<std::string> WalkNames() {
    std::vector<std::string> out;
    for (xb_GoTop(); !xb_Eof() && out.size() < 100000; xb_Skip(1)) out.push_back(xb_GetTrimString("NAME"));
    return out;
  }
  ScratchDir dir;
};

// ---- .NTX by the published layout ----

constexpr int kNtxKey = 10;
constexpr int kNtxItem = kNtxKey + 8;
constexpr int kNtxMax = 50;  // (1024 - 2) / (item + 2) - 1, made even

struct NtxItem {
  uint32_t child;
  uint32_t rec;
  std::string key;
};

// A page: count, the item offset table (stored in reverse to show that
// readers follow it), the items.
void NtxPage(Bytes& f, size_t at, const std::vector<NtxItem>& items, uint32_t lastChild) {
  Le16(f, at, unsigned(items.size()));
  const size_t base = 2 + 2 * (kNtxMax + 1);
  for (int j = 0; j <= kNtxMax; ++j) {
    const size_t slot = size_t(kNtxMax - j);  // item j lives in slot max - j
    const size_t off = base + slot * kNtxItem;
    Le16(f, at + 2 + 2 * size_t(j), unsigned(off));
    if (j < int(items.size())) {
      Le32(f, at + off, items[size_t(j)].child);
      Le32(f, at + off + 4, items[size_t(j)].rec);
      std::memcpy(&f[at + off + 8], Pad(items[size_t(j)].key, kNtxKey).data(), kNtxKey);
    } else if (j == int(items.size())) {
      Le32(f, at + off, lastChild);
    }
  }
}

Bytes NtxHeader(uint32_t root, const std::string& expr) {
  Bytes f(1024, 0);
  Le16(f, 0, 6);
  Le32(f, 4, root);
  Le16(f, 12, kNtxItem);
  Le16(f, 14, kNtxKey);
  Le16(f, 18, kNtxMax);
  Le16(f, 20, kNtxMax / 2);
  std::memcpy(&f[22], expr.data(), expr.size());
  return f;
}

}  // namespace

TEST_F(XbeIndexFiles, HandBuiltNtxTreeIsWalkedAndSought) {
  Table(XB_TYPE_NTX, {"DOG", "BAKER", "EASY", "ABLE", "CHARLIE"});
  // Root (page 3) holds CHARLIE between leaf 1 (ABLE, BAKER) and leaf 2 (DOG, EASY).
  Bytes f = NtxHeader(3 * 1024, "NAME");
  f.resize(4 * 1024, 0);
  NtxPage(f, 1024, {{0, 4, "ABLE"}, {0, 2, "BAKER"}}, 0);
  NtxPage(f, 2048, {{0, 1, "DOG"}, {0, 3, "EASY"}}, 0);
  NtxPage(f, 3072, {{1024, 5, "CHARLIE"}}, 2048);
  WriteAll(dir.File("HAND.NTX"), f);
  ASSERT_GT(Open(XB_TYPE_NTX), 0);
  ASSERT_EQ(xb_IndexOpen(dir.File("HAND.NTX").c_str()), 1);
  xb_SetOrder(1);
  EXPECT_EQ(WalkNames(), (std::vector<std::string>{"ABLE", "BAKER", "CHARLIE", "DOG", "EASY"}));
  EXPECT_TRUE(xb_Seek("CHARLIE"));
  EXPECT_EQ(xb_RecNo(), 5);
  xb_Skip(-1);
  EXPECT_EQ(xb_RecNo(), 2);
  xb_GoBottom();
  EXPECT_EQ(xb_RecNo(), 3);
  EXPECT_EQ(xb_OrderPosGet(), 1.0);
  // Changes go into the hand-built tree.
  xb_AppendBlank();
  xb_PutString("NAME", "BINGO");
  xb_Commit();
  EXPECT_EQ(WalkNames(), (std::vector<std::string>{"ABLE", "BAKER", "BINGO", "CHARLIE", "DOG", "EASY"}));
}

TEST_F(XbeIndexFiles, OurNtxBytesFollowTheLayout) {
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) names.push_back("N" + std::to_string(1000 + (i * 37) % 400));
  Table(XB_TYPE_NTX, names);
  ASSERT_GT(Open(XB_TYPE_NTX, XB_OPEN_EXCLUSIVE), 0);
  ASSERT_EQ(xb_Index(dir.File("OURS.NTX").c_str(), "NAME", nullptr, 0, 0), 1);
  xb_Close();
  const Bytes f = ReadAll(dir.File("OURS.NTX"));
  ASSERT_GE(f.size(), 2048u);
  EXPECT_EQ(Get16(f, 0), 6u);
  EXPECT_EQ(Get16(f, 12), unsigned(kNtxItem));
  EXPECT_EQ(Get16(f, 14), unsigned(kNtxKey));
  EXPECT_EQ(Get16(f, 18), unsigned(kNtxMax));
  EXPECT_EQ(Get16(f, 20), unsigned(kNtxMax / 2));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[22])), "NAME");
  EXPECT_EQ(f.size() % 1024, 0u);
  // In-order walk of the pages by the layout gives the sorted keys.
  std::vector<std::pair<std::string, uint32_t>> got;
  std::function<void(uint32_t, int)> walk = [&](uint32_t page, int depth) {
    ASSERT_LT(depth, 10);
    ASSERT_EQ(page % 1024, 0u);
    const unsigned n = Get16(f, page);
    ASSERT_LE(n, unsigned(kNtxMax));
    for (unsigned j = 0; j <= n; ++j) {
      const unsigned off = Get16(f, page + 2 + 2 * j);
      const uint32_t child = Get32(f, page + off);
      if (child) walk(child, depth + 1);
      if (j < n) got.emplace_back(std::string(reinterpret_cast<const char*>(&f[page + off + 8]), kNtxKey),
                                  Get32(f, page + off + 4));
    }
  };
  walk(Get32(f, 4), 0);
  std::vector<std::pair<std::string, uint32_t>> want;
  for (size_t i = 0; i < names.size(); ++i) want.emplace_back(Pad(names[i], kNtxKey), uint32_t(i + 1));
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// ---- compact .IDX / .CDX by the published layout ----

namespace {

// A compact leaf: masks and bit counts in the node header, one bit field per
// entry (record, duplicate count, trailing count), key bytes from the end.
void CompactLeaf(Bytes& f, size_t at, bool root, const std::vector<std::pair<std::string, uint32_t>>& keys,
                 size_t keyLen) {
  const int recBits = 24, dupBits = 4, trailBits = 4, bytes = 4;
  Le16(f, at, root ? 3 : 2);
  Le16(f, at + 2, unsigned(keys.size()));
  Le32(f, at + 4, 0xFFFFFFFFu);
  Le32(f, at + 8, 0xFFFFFFFFu);
  Le32(f, at + 14, (1u << recBits) - 1);
  f[at + 18] = (1 << dupBits) - 1;
  f[at + 19] = (1 << trailBits) - 1;
  f[at + 20] = recBits;
  f[at + 21] = dupBits;
  f[at + 22] = trailBits;
  f[at + 23] = bytes;
  size_t pos = at + 512;
  std::string prev;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string k = Pad(keys[i].first, keyLen);
    size_t trail = 0;
    while (trail < keyLen && k[keyLen - 1 - trail] == ' ') ++trail;
    size_t dup = 0;
    while (i > 0 && dup < keyLen - trail && prev[dup] == k[dup]) ++dup;
    const uint32_t v = keys[i].second | uint32_t(dup) << recBits | uint32_t(trail) << (recBits + dupBits);
    Le32(f, at + 24 + i * bytes, v);
    const size_t len = keyLen - dup - trail;
    pos -= len;
    std::memcpy(&f[pos], k.data() + dup, len);
    prev = k;
  }
  Le16(f, at + 12, unsigned(pos - (at + 24 + keys.size() * bytes)));
}

void CompactHeader(Bytes& f, size_t at, uint32_t root, unsigned keyLen, uint8_t options, const std::string& expr) {
  Le32(f, at, root);
  Le32(f, at + 4, 0xFFFFFFFFu);
  Le16(f, at + 12, keyLen);
  f[at + 14] = options;
  f[at + 15] = 1;
  Le16(f, at + 510, unsigned(expr.size() + 1));
  std::memcpy(&f[at + 512], expr.data(), expr.size());
}

std::vector<std::pair<std::string, uint32_t>> ReadCompactLeaf(const Bytes& f, size_t at, size_t keyLen) {
  std::vector<std::pair<std::string, uint32_t>> out;
  const unsigned n = Get16(f, at + 2);
  const uint32_t recMask = Get32(f, at + 14);
  const int recBits = f[at + 20], dupBits = f[at + 21], bytes = f[at + 23];
  const int trailBits = f[at + 22];
  size_t pos = at + 512;
  std::string prev(keyLen, ' ');
  for (unsigned i = 0; i < n; ++i) {
    uint64_t v = 0;
    for (int b = bytes - 1; b >= 0; --b) v = v << 8 | f[at + 24 + i * size_t(bytes) + size_t(b)];
    const size_t dup = (v >> recBits) & ((1u << dupBits) - 1);
    const size_t trail = (v >> (recBits + dupBits)) & ((1u << trailBits) - 1);
    const size_t len = keyLen - dup - trail;
    pos -= len;
    std::string k = prev.substr(0, dup) + std::string(reinterpret_cast<const char*>(&f[pos]), len) +
                    std::string(trail, ' ');
    out.emplace_back(k, uint32_t(v) & recMask);
    prev = k;
  }
  return out;
}

}  // namespace

TEST_F(XbeIndexFiles, HandBuiltIdxAndCdxAreWalkedAndSought) {
  Table(XB_TYPE_FOX, {"DOG", "BAKER", "EASY", "ABLE", "BAKERY"});
  const std::vector<std::pair<std::string, uint32_t>> sorted = {
      {"ABLE", 4}, {"BAKER", 2}, {"BAKERY", 5}, {"DOG", 1}, {"EASY", 3}};
  // .IDX: header at 0, root leaf at 1024.
  Bytes idx(1536, 0);
  CompactHeader(idx, 0, 1024, 10, 0x20, "NAME");
  CompactLeaf(idx, 1024, true, sorted, 10);
  WriteAll(dir.File("HAND.IDX"), idx);
  // .CDX: directory header at 0, its root leaf at 1024, tag header at 1536,
  // tag root leaf at 2560.
  Bytes cdx(3072, 0);
  CompactHeader(cdx, 0, 1024, 10, 0x60, "");
  CompactLeaf(cdx, 1024, true, {{"BYNAME", 1536}}, 10);
  CompactHeader(cdx, 1536, 2560, 10, 0x20, "NAME");
  CompactLeaf(cdx, 2560, true, sorted, 10);
  WriteAll(dir.File("HAND.CDX"), cdx);
  ASSERT_GT(Open(XB_TYPE_FOX), 0);
  ASSERT_EQ(xb_IndexOpen(dir.File("HAND.IDX").c_str()), 1);
  ASSERT_EQ(xb_IndexOpen(dir.File("HAND.CDX").c_str()), 2);
  EXPECT_STREQ(xb_TagName(2), "BYNAME");
  for (short order : {1, 2}) {
    xb_SetOrder(order);
    EXPECT_EQ(WalkNames(), (std::vector<std::string>{"ABLE", "BAKER", "BAKERY", "DOG", "EASY"}));
    EXPECT_TRUE(xb_Seek("BAKERY"));
    EXPECT_EQ(xb_RecNo(), 5);
  }
}

TEST_F(XbeIndexFiles, OurCdxBytesFollowTheLayout) {
  Table(XB_TYPE_FOX, {"DOG", "BAKER", "EASY", "ABLE", "BAKERY"});
  ASSERT_GT(Open(XB_TYPE_FOX, XB_OPEN_EXCLUSIVE), 0);
  ASSERT_EQ(xb_IndexTag(nullptr, "BYNAME", nullptr, 0, 0, "NAME"), 1);
  xb_Close();
  const Bytes f = ReadAll(dir.File("T.CDX"));
  ASSERT_GE(f.size(), 3072u);
  EXPECT_EQ(f[14] & 0x60, 0x60);  // compact, compound: the tag directory
  EXPECT_EQ(Get16(f, 12), 10u);
  const uint32_t dirRoot = Get32(f, 0);
  EXPECT_EQ(Get16(f, dirRoot) & 2, 2u);  // a leaf
  const auto tags = ReadCompactLeaf(f, dirRoot, 10);
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].first, Pad("BYNAME", 10));
  const uint32_t tag = tags[0].second;
  EXPECT_EQ(f[tag + 14] & 0x20, 0x20);
  EXPECT_EQ(Get16(f, tag + 12), 10u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[tag + 512])), "NAME");
  EXPECT_EQ(Get16(f, tag + 510), 5u);
  const uint32_t root = Get32(f, tag);
  EXPECT_EQ(Get16(f, root), 3u);  // root leaf
  const auto keys = ReadCompactLeaf(f, root, 10);
  const std::vector<std::pair<std::string, uint32_t>> want = {
      {Pad("ABLE", 10), 4}, {Pad("BAKER", 10), 2}, {Pad("BAKERY", 10), 5}, {Pad("DOG", 10), 1}, {Pad("EASY", 10), 3}};
  EXPECT_EQ(keys, want);
  // The free byte count is what the entries leave of the node.
  const unsigned bytes = f[root + 23];
  size_t used = 24 + keys.size() * bytes;
  std::string prev;
  for (const auto& k : keys) {
    size_t trail = 0;
    while (trail < 10 && k.first[9 - trail] == ' ') ++trail;
    size_t dup = 0;
    while (!prev.empty() && dup < 10 - trail && prev[dup] == k.first[dup]) ++dup;
    used += 10 - dup - trail;
    prev = k.first;
  }
  EXPECT_EQ(Get16(f, root + 12), 512 - used);
}

// ---- damage, processes, crashes ----

TEST_F(XbeIndexFiles, DamagedIndexFilesFailCleanlyAndNeverLoop) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("K" + std::to_string((i * 7919) % 1000));
  struct Kind {
    short type;
    const char* file;
  };
  for (const Kind k : {Kind{XB_TYPE_NTX, "D.NTX"}, Kind{XB_TYPE_FOX, "D.CDX"}, Kind{XB_TYPE_NSX, "D.NSX"}}) {
    Table(k.type, names);
    ASSERT_GT(Open(k.type, XB_OPEN_EXCLUSIVE), 0);
    const std::string path = dir.File(k.file);
    if (k.type == XB_TYPE_NTX) {
      ASSERT_GT(xb_Index(path.c_str(), "NAME", nullptr, 0, 0), 0);
    } else {
      ASSERT_GT(xb_IndexTag(path.c_str(), "NAME", nullptr, 0, 0, "NAME"), 0);
    }
    xb_Close();
    const Bytes good = ReadAll(path);
    std::mt19937 rnd(11);
    for (int round = 0; round < 150; ++round) {
      Bytes bad = good;
      const int flips = 1 + int(rnd() % 8);
      for (int i = 0; i < flips; ++i) {
        // Header fields and page pointers most of the time, anywhere else too.
        const size_t at = rnd() % 2 ? rnd() % 64 : rnd() % bad.size();
        bad[at] = uint8_t(rnd());
      }
      if (round % 10 == 0) bad.resize(bad.size() / 2);
      WriteAll(path, bad);
      ASSERT_GT(Open(k.type, XB_OPEN_READONLY), 0);
      if (xb_IndexOpen(path.c_str()) > 0) {
        xb_SetOrder(1);
        int steps = 0;
        for (xb_GoTop(); !xb_Eof() && steps < 1000; xb_Skip(1)) ++steps;
        EXPECT_LT(steps, 1000);
        xb_GoBottom();
        for (int i = 0; i < 20 && !xb_Bof(); ++i) xb_Skip(-1);
        xb_Seek("K5");
        xb_OrderPosGet();
        xb_OrderPosSet(0.5);
      }
      xb_Close();
    }
    WriteAll(path, good);
  }
}

TEST_F(XbeIndexFiles, TwoProcessesWritingOneIndexedTableLoseNoKey) {
  // Single-order files (.NTX, .IDX) opened by name, production indexes
  // (.CDX, .NSX) opened with the table.
  for (const IndexKind k : {IndexKind{XB_TYPE_NTX, "W.NTX"}, IndexKind{XB_TYPE_FOX, nullptr},
                            IndexKind{XB_TYPE_FOX, "W.IDX"}, IndexKind{XB_TYPE_NSX, nullptr}}) {
    SCOPED_TRACE(k.file ? k.file : k.type == XB_TYPE_FOX ? "T.CDX" : "T.NSX");
    IndexedTable(k, {});
    constexpr int kEach = 250;
    std::vector<pid_t> kids;
    for (int p = 0; p < 2; ++p) {
      const pid_t pid = fork();
      if (pid == 0) {
        xb_SetLockTimeout(10);
        int ok = OpenIndexed(k);
        std::vector<int> mine;
        for (int i = 0; ok && i < kEach; ++i) {
          xb_AppendBlank();
          mine.push_back(xb_RecNo());
          const std::string n = std::string(1, char('A' + p)) + std::to_string(100000 + i * 7 % kEach);
          xb_PutString("NAME", n.c_str());
          xb_Commit();
          // Now and then a key of one of its own records changes.
          if (i % 5 == 4) {
            const int r = mine[size_t(i * 13 % int(mine.size()))];
            ok = xb_Rlock(r) != 0;
            xb_Go(r);
            xb_PutString("NAME", (std::string(1, char('C' + p)) + std::to_string(i)).c_str());
            xb_Commit();
            xb_Unlock(r);
          }
        }
        xb_Close();
        _exit(ok ? 0 : 1);
      }
      kids.push_back(pid);
    }
    for (pid_t pid : kids) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(SoundOrder(k, 2 * kEach));
    ASSERT_TRUE(OpenIndexed(k));
    EXPECT_EQ(xb_RecCount(), 2 * kEach);
    // The order holds every record once, under its name, in order.
    std::vector<std::pair<std::string, int>> table, walked;
    for (int r = 1; r <= xb_RecCount(); ++r) {
      xb_Go(r);
      table.emplace_back(xb_GetTrimString("NAME"), r);
    }
    std::sort(table.begin(), table.end());
    xb_SetOrder(1);
    for (xb_GoTop(); !xb_Eof() && walked.size() < 100000; xb_Skip(1)) {
      walked.emplace_back(xb_GetTrimString("NAME"), xb_RecNo());
    }
    EXPECT_EQ(walked, table);
    for (size_t i = 0; i < table.size(); i += 37) {
      EXPECT_TRUE(xb_Seek(table[i].first.c_str())) << table[i].first;
    }
    xb_Close();
  }
}

namespace {
// The engine's error messages while the reader works: a failed expectation
// shows them (a failed move answers only "no").
std::string& ReaderErrors() {
  static std::string text;
  return text;
}
}  // namespace

// Readers take no lock: a walk that meets pages being split by another
// process starts its step again, so every walk is in order, shows no record
// twice and misses none that was there before it began.
TEST_F(XbeIndexFiles, ReadersWalkInOrderWhileAnotherProcessGrowsTheTrees) {
  for (const IndexKind k : {IndexKind{XB_TYPE_NTX, "R.NTX"}, IndexKind{XB_TYPE_FOX, nullptr},
                            IndexKind{XB_TYPE_FOX, "R.IDX"}, IndexKind{XB_TYPE_NSX, nullptr}}) {
    SCOPED_TRACE(k.file ? k.file : k.type == XB_TYPE_FOX ? "T.CDX" : "T.NSX");
    IndexedTable(k, {"M0"});
    Signal started;
    const pid_t pid = fork();
    if (pid == 0) {
      xb_FinalizeSession();
      xb_SetLockTimeout(10);
      // A writer that fails says why on its way out.
      xb_ErrorLevel(1);
      xb_SetErrorFunc([](int, const char* message) { std::fprintf(stderr, "writer: %s\n", message); });
      int ok = OpenIndexed(k);
      started.Send();
      std::mt19937 rnd(5);
      std::vector<char> image(ok ? size_t(xb_RecSize()) : 0, ' ');
      for (int i = 0; ok && i < 1500; ++i) {
        // The whole record at once: its key never changes afterwards.
        std::fill(image.begin(), image.end(), ' ');
        for (int c = 0, len = 1 + int(rnd() % 9); c < len; ++c) image[size_t(1 + c)] = char('A' + rnd() % 8);
        ok = xb_AppendEx(image.data()) > 0;
        xb_Commit();
      }
      xb_Close();
      _exit(ok ? 0 : 1);
    }
    ASSERT_TRUE(started.Receive());
    // On a loaded machine the writer can be held up for seconds inside one
    // write (its page writes wait for the disk) while the index shows a write
    // at work. A reader gives up on such an index after its lock time-out
    // ("Index is busy"), a documented failure this test is not about: the
    // reader waits as long as the writer would.
    const int wait = xb_SetLockTimeout(10);
    const int level = xb_ErrorLevel(1);
    ReaderErrors().clear();
    xb_SetErrorFunc([](int, const char* message) { ReaderErrors() += std::string(message) + "; "; });
    struct Restore {
      int wait, level;
      ~Restore() {
        xb_SetErrorFunc(nullptr);
        xb_ErrorLevel(level);
        xb_SetLockTimeout(wait);
      }
    } restore{wait, level};
    ASSERT_TRUE(OpenIndexed(k));
    xb_SetOrder(1);
    int walks = 0;
    for (bool last = false; !last; ++walks) {
      int status = 0;
      last = waitpid(pid, &status, WNOHANG) == pid;
      if (last) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
      // Records whose keys were surely in the order before the walk began.
      const int before = xb_RecCount() - 1;
      std::vector<std::string> names;
      std::vector<char> seen(100000, 0);
      for (xb_GoTop(); !xb_Eof() && names.size() < 10000; xb_Skip(1)) {
        const int r = xb_RecNo();
        ASSERT_TRUE(r >= 1 && r < 100000);
        EXPECT_FALSE(seen[size_t(r)]) << "record " << r << " twice, walk " << walks;
        seen[size_t(r)] = 1;
        names.push_back(xb_GetTrimString("NAME"));
      }
      const auto disorder = std::is_sorted_until(names.begin(), names.end());
      EXPECT_TRUE(disorder == names.end()) << "walk " << walks << ": " << disorder[-1] << " before " << *disorder
                                           << " at " << (disorder - names.begin()) << " of " << names.size()
                                           << "; errors: " << ReaderErrors();
      EXPECT_GE(int(names.size()), last ? before + 1 : before) << "walk " << walks << "; errors: " << ReaderErrors();
      // Keys once there stay: seeks find them, positions stay in range.
      for (size_t i = 0; i < names.size(); i += 97) {
        EXPECT_TRUE(xb_Seek(names[i].c_str())) << names[i] << ", walk " << walks << "; errors: " << ReaderErrors();
        const double p = xb_OrderPosGet();
        EXPECT_TRUE(p > 0.0 && p <= 1.0) << p << "; errors: " << ReaderErrors();
        EXPECT_TRUE(xb_OrderPosSet(0.5)) << "walk " << walks << "; errors: " << ReaderErrors();
        EXPECT_FALSE(xb_Eof()) << "errors: " << ReaderErrors();
      }
      if (HasFailure()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return;
      }
    }
    EXPECT_GT(walks, 1);
    EXPECT_EQ(xb_RecCount(), 1501);
    xb_Close();
    EXPECT_TRUE(SoundOrder(k, 1501));
  }
}

TEST_F(XbeIndexFiles, AWriterKilledMidWayLeavesAnIndexThatOpensConsistentOrIsRebuilt) {
  Table(XB_TYPE_NTX, {});
  ASSERT_GT(Open(XB_TYPE_NTX, XB_OPEN_EXCLUSIVE), 0);
  const std::string ntx = dir.File("K.NTX");
  ASSERT_GT(xb_Index(ntx.c_str(), "NAME", nullptr, 0, 0), 0);
  xb_Close();
  for (int round = 0; round < 4; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (Open(XB_TYPE_NTX) <= 0 || xb_IndexOpen(ntx.c_str()) <= 0) _exit(1);
      for (int i = 0;; ++i) {
        xb_AppendBlank();
        xb_PutString("NAME", ("R" + std::to_string((i * 7919 + round) % 100000)).c_str());
      }
    }
    usleep(useconds_t(20000 + round * 15000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A cut-short write shows as such: a read-only open refuses the index,
    // a writable one rebuilds it.
    ASSERT_GT(Open(XB_TYPE_NTX, XB_OPEN_READONLY), 0);
    const short ro = xb_IndexOpen(ntx.c_str());
    xb_Close();
    ASSERT_GT(Open(XB_TYPE_NTX), 0);
    ASSERT_GT(xb_IndexOpen(ntx.c_str()), 0);
    xb_SetOrder(1);
    const int n = xb_RecCount();
    const auto walked = WalkNames();
    // At most the record being changed when the kill came lacks its new key
    // (it stands at its old key's place, or is missing when just appended).
    int outOfPlace = 0;
    for (size_t i = 1; i < walked.size(); ++i) outOfPlace += walked[i - 1] > walked[i] ? 1 : 0;
    EXPECT_LE(outOfPlace, 1) << "round " << round << " read-only open " << ro;
    EXPECT_GE(int(walked.size()), n - 1);
    EXPECT_LE(int(walked.size()), n);
    xb_Reindex();
    const auto rebuilt = WalkNames();
    EXPECT_EQ(int(rebuilt.size()), n);
    EXPECT_TRUE(std::is_sorted(rebuilt.begin(), rebuilt.end()));
    xb_Close();
  }
}
