// Pack replaces the table file with the packed one. Killed at each of its
// writes, it leaves the table, its memos and its indexes as they were before
// the pack or as the pack leaves them, never a mixture (records twice, orders
// describing the other table); a table reached through a link stays linked.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "xbase_engine/tests/EngineTestUtil.h"
#include "xbase_engine/tests/KillPoints.h"

using namespace xbetest;

namespace {

constexpr int kRecords = 257;

class XbePack : public EngineTest {};

class XbePackCrash : public EngineTest, public ::testing::WithParamInterface<short> {
 protected:
  std::string Table() const { return dir.File("PACK.DBF"); }
  std::vector<std::string> Files() const {
    if (GetParam() == XB_TYPE_NTX) return {"PACK.DBF", "PACK.DBT", "BYNAME.NTX", "BYQTY.NTX"};
    return {"PACK.DBF", "PACK.FPT", "PACK.CDX"};
  }
  short Open() const {
    const short area = xb_UseEx(Table().c_str(), "", XB_OPEN_EXCLUSIVE, GetParam(), XB_COMMIT_NORMAL);
    if (area > 0 && GetParam() == XB_TYPE_NTX) {
      if (xb_IndexOpen(dir.File("BYNAME.NTX").c_str()) <= 0 || xb_IndexOpen(dir.File("BYQTY.NTX").c_str()) <= 0) {
        return 0;
      }
    }
    return area;
  }

  // NAME, QTY and a memo per record, a third of them deleted, two orders.
  void Make() {
    ASSERT_GT(xb_CreateNew(Table().c_str(), "PACK", GetParam(), 3), 0);
    xb_CreateField("NAME", "C", 10, 0);
    xb_CreateField("QTY", "N", 5, 0);
    xb_CreateField("NOTES", "M", 10, 0);
    ASSERT_GT(xb_CreateExec(), 0);
    for (int i = 1; i <= kRecords; ++i) {
      xb_AppendBlank();
      xb_PutString("NAME", ("N" + std::to_string(i * 37 % kRecords)).c_str());
      xb_PutInteger("QTY", i);
      xb_PutMemo("NOTES", ("note " + std::to_string(i)).c_str());
      // Runs of deleted records as well as single ones.
      if (i % 3 == 0 || (i > 100 && i < 110)) xb_Delete();
    }
    ASSERT_GT(xb_IndexTag("", "BYNAME", nullptr, 0, 0, "NAME"), 0);
    ASSERT_GT(xb_IndexTag("", "BYQTY", nullptr, 0, 0, "QTY"), 0);
    xb_Close();
  }

  // Every record in natural order: deleted mark, fields and memo.
  static std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (int r = 1; r <= xb_RecCount(); ++r) {
      xb_Go(r);
      char* memo = xb_GetMemo("NOTES", 0);
      out.push_back(std::string(xb_Deleted() ? "*" : " ") + xb_GetTrimString("NAME") + "|" +
                    std::to_string(xb_GetInteger("QTY")) + "|" + (memo ? memo : "?"));
      xb_MemDealloc(memo);
    }
    return out;
  }

  // Each order walks every record once, in key order, and finds each key.
  static void CheckOrders() {
    ASSERT_EQ(xb_SysProp(XB_PROP_ORDER_COUNT, 0), 2);
    for (short order = 1; order <= 2; ++order) {
      SCOPED_TRACE(order);
      xb_SetOrder(order);
      std::vector<int> recs;
      std::vector<std::string> names;
      std::vector<int> qtys;
      for (xb_GoTop(); !xb_Eof() && recs.size() <= size_t(kRecords); xb_Skip(1)) {
        recs.push_back(xb_RecNo());
        names.push_back(xb_GetTrimString("NAME"));
        qtys.push_back(xb_GetInteger("QTY"));
      }
      std::vector<int> all(static_cast<size_t>(xb_RecCount()));
      for (size_t i = 0; i < all.size(); ++i) all[i] = int(i + 1);
      std::vector<int> sorted = recs;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, all);
      if (order == 1) {
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
      } else {
        EXPECT_TRUE(std::is_sorted(qtys.begin(), qtys.end()));
      }
    }
    xb_SetOrder(0);
  }
};

}  // namespace

TEST_P(XbePackCrash, AKilledPackLeavesTheTablesBeforeOrAfterIt) {
  Make();
  ASSERT_GT(Open(), 0);
  const std::vector<std::string> before = Records();
  std::vector<std::string> after;
  for (const std::string& r : before) {
    if (r[0] != '*') after.push_back(r);
  }
  ASSERT_LT(after.size(), before.size());
  xb_Close();
  std::map<std::string, std::vector<unsigned char>> saved;
  for (const std::string& f : Files()) saved[f] = ReadAll(dir.File(f));

  int points = 0;
  int ended = 0;
  for (int n = 1; n < 1000 && !ended; ++n) {
    SCOPED_TRACE("killed at file change " + std::to_string(n));
    for (const auto& [name, bytes] : saved) WriteAll(dir.File(name), bytes);
    const KillOutcome outcome = RunKilledAtWrite(
        [&] {
          ASSERT_GT(Open(), 0);
          ASSERT_NE(xb_Pack(), 0);
          xb_Close();
        },
        n);
    if (outcome == KillOutcome::Unavailable) GTEST_SKIP() << "the system does not let a process trace its child";
    ASSERT_NE(outcome, KillOutcome::Failed);
    if (outcome == KillOutcome::Finished) ended = n;
    else ++points;

    // A writable open rebuilds an index the pack left marked.
    ASSERT_GT(Open(), 0);
    const std::vector<std::string> now = Records();
    if (ended) {
      EXPECT_EQ(now, after);
    } else {
      EXPECT_TRUE(now == before || now == after) << now.size() << " records";
    }
    CheckOrders();
    xb_Close();
    if (HasFailure()) break;
  }
  EXPECT_GT(ended, 0);
  EXPECT_GT(points, 3);
  RecordProperty("kill_points", points);
}

INSTANTIATE_TEST_SUITE_P(Kinds, XbePackCrash, ::testing::Values(short(XB_TYPE_NTX), short(XB_TYPE_FOX)),
                         [](const ::testing::TestParamInfo<short>& i) {
                           return std::string(i.param == XB_TYPE_NTX ? "Ntx" : "Fox");
                         });

TEST_F(XbePack, APackThroughASymbolicLinkPacksTheFileItPointsTo) {
  std::filesystem::create_directory(dir.File("real"));
  const std::string real = dir.File("real/T.DBF");
  ASSERT_TRUE(MakeTable(real, XB_TYPE_NTX, false));
  const std::string link = dir.File("T.DBF");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  ASSERT_GT(OpenTable(link, XB_OPEN_EXCLUSIVE), 0);
  AppendNumbered(5);
  xb_Go(2);
  xb_Delete();
  ASSERT_NE(xb_Pack(), 0);
  xb_Close();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  ASSERT_GT(OpenTable(real, XB_OPEN_READONLY), 0);
  EXPECT_EQ(xb_RecCount(), 4);
  xb_Close();
}
