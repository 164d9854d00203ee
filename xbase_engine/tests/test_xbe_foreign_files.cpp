// Tables, memo and index files other programs wrote (tests/data, each folder
// with a note on where its files came from), read and written through the
// entry points. Where python3-dbfread is installed, its reading of the same
// tables is the reference.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/tests/CommandOutput.h"
#include "xbase_engine/tests/EngineTestUtil.h"

using namespace xbetest;

namespace {

class XbeForeignFiles : public EngineTest {
 protected:
  // Copies the files of a test data folder into the scratch directory;
  // answers the path of file there.
  std::string Copy(const std::string& folder, const std::string& file) {
    CopyTestData(dir, folder);
    return dir.File(file);
  }

  // The values of field in the current order, one per record.
  static std::vector<std::string> Walk(const char* field) {
    std::vector<std::string> out;
    for (xb_GoTop(); !xb_Eof() && out.size() < 1000; xb_Skip(1)) out.push_back(xb_GetTrimString(field));
    return out;
  }

  // What dbfread reads of field, one line per record ("" when it is not installed).
  static std::string DbfRead(const std::string& path, const std::string& field) {
    if (!HavePythonModule("dbfread")) return {};
    return CommandOutput("/usr/bin/python3 -c \"import dbfread\nfor r in dbfread.DBF('" + path +
                         "', ignore_missing_memofile=True): print(str(r['" + field + "']).rstrip())\"");
  }
};

std::string Lines(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += x + "\n";
  return s;
}

}  // namespace

// Tag pages whose node attributes carry bits beyond root and leaf are read:
// the orders walk, seek (4-byte integer keys included) and take changes.
TEST_F(XbeForeignFiles, CompoundIndexWithUnknownNodeBitsIsRead) {
  const std::string calls = Copy("fox_app", "calls.dbf");
  ASSERT_GT(xb_UseEx(calls.c_str(), "", XB_OPEN_READONLY, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  ASSERT_EQ(xb_SysProp(XB_PROP_ORDER_COUNT, 0), 2);
  xb_SetOrder(xb_TagArea("CALL_ID"));
  EXPECT_EQ(Walk("CALL_ID").size(), 16u);
  EXPECT_TRUE(xb_Seek("5"));
  EXPECT_EQ(xb_RecNo(), 5);
  EXPECT_STREQ(xb_KeyData(), "5");
  xb_SetOrder(xb_TagArea("CONTACT_ID"));
  EXPECT_EQ(Lines(Walk("CONTACT_ID")), "1\n1\n1\n1\n1\n2\n2\n2\n2\n2\n2\n3\n3\n3\n4\n5\n");
  EXPECT_TRUE(xb_Seek("3"));
  EXPECT_EQ(xb_RecNo(), 12);
  EXPECT_FALSE(xb_Seek("9"));
  xb_Close();

  const std::string setup = dir.File("setup.dbf");
  ASSERT_GT(xb_UseEx(setup.c_str(), "", XB_OPEN_READONLY, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  xb_SetOrder(1);
  EXPECT_EQ(Lines(Walk("KEY_NAME")), "CALLS\nCONTACTS\nCONTACT_TYPES\n");
  EXPECT_TRUE(xb_Seek("CONTACTS"));
  EXPECT_EQ(xb_RecNo(), 2);
  xb_Close();

  // Changes reach the index in the file's own key form, and a new open reads them.
  ASSERT_GT(xb_UseEx(calls.c_str(), "", XB_OPEN_SHARED, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  xb_SetOrder(xb_TagArea("CALL_ID"));
  xb_Go(3);
  xb_PutInteger("CALL_ID", 100);
  xb_AppendBlank();
  xb_PutInteger("CALL_ID", -7);
  xb_PutInteger("CONTACT_ID", 2);
  xb_Close();
  ASSERT_GT(xb_UseEx(calls.c_str(), "", XB_OPEN_READONLY, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  xb_SetOrder(xb_TagArea("CALL_ID"));
  EXPECT_EQ(Lines(Walk("CALL_ID")), "-7\n1\n2\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n100\n");
  EXPECT_TRUE(xb_Seek("100"));
  EXPECT_EQ(xb_RecNo(), 3);
  EXPECT_FALSE(xb_Seek("3"));
  xb_SetOrder(xb_TagArea("CONTACT_ID"));
  EXPECT_TRUE(xb_Seek("2"));
  EXPECT_EQ(Lines(Walk("CONTACT_ID")).substr(0, 26), "1\n1\n1\n1\n1\n2\n2\n2\n2\n2\n2\n2\n3\n");
}

// A field list ended by a line feed, and tables without any field.
TEST_F(XbeForeignFiles, HeadersOtherWritersMakeAreRead) {
  const std::string rooms = Copy("odd_headers", "rooms.dbf");
  ASSERT_GT(xb_UseEx(rooms.c_str(), "", XB_OPEN_READONLY, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  EXPECT_EQ(xb_FieldCount(), 2);
  EXPECT_EQ(xb_RecCount(), 42);
  const std::vector<std::string> names = Walk("ROOMNAME");
  const std::string theirs = DbfRead(rooms, "ROOMNAME");
  if (!theirs.empty()) {
    EXPECT_EQ(Lines(names), theirs);
  }
  EXPECT_EQ(names.at(1), "Bay  1");
  // The file's compound index came along: its ROOMNAME tag walks in key order.
  xb_SetOrder(xb_TagArea("ROOMNAME"));
  EXPECT_EQ(Walk("ROOMNAME").size(), 42u);
  EXPECT_TRUE(xb_Seek("Bay  1"));
  EXPECT_EQ(xb_RecNo(), 2);
  xb_Close();

  for (const auto& [file, count] : {std::pair<const char*, int>{"polygon_nofields.dbf", 1},
                                    std::pair<const char*, int>{"storms_xyz_nofields.dbf", 71}}) {
    SCOPED_TRACE(file);
    const std::string path = dir.File(file);
    ASSERT_GT(xb_UseEx(path.c_str(), "", XB_OPEN_READONLY, XB_TYPE_NTX, XB_COMMIT_NORMAL), 0);
    EXPECT_EQ(xb_FieldCount(), 0);
    EXPECT_EQ(xb_RecSize(), 1);
    EXPECT_EQ(xb_RecCount(), count);
    int walked = 0;
    for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) ++walked;
    EXPECT_EQ(walked, count);
    xb_Close();
    if (HavePythonModule("dbfread")) {
      EXPECT_EQ(CommandOutput("/usr/bin/python3 -c \"import dbfread; print(len(dbfread.DBF('" + path +
                              "', load=True).records))\""),
                std::to_string(count) + "\n");
    }
  }
}

namespace {

std::vector<std::string> g_reports;
void Collect(int, const char* message) { g_reports.emplace_back(message ? message : ""); }

// Reports collected through the error callback while it lives.
struct Reports {
  Reports() {
    g_reports.clear();
    xb_SetErrorFunc(Collect);
    xb_ErrorLevel(1);
  }
  ~Reports() {
    xb_ErrorLevel(0);
    xb_SetErrorFunc(nullptr);
  }
  size_t Mentioning(const std::string& text) const {
    return size_t(std::count_if(g_reports.begin(), g_reports.end(),
                                [&](const std::string& r) { return r.find(text) != std::string::npos; }));
  }
};

}  // namespace

// Tables of a database container name their indexed fields by long names the
// table does not hold: they open without those orders, each reported, and
// nothing may then change the table or its index (the orders could not follow).
TEST_F(XbeForeignFiles, OrdersThatCannotBeEvaluatedAreLeftOutAndGuardTheTable) {
  const std::string contacts = Copy("fox_container", "contacts.dbf");
  const std::string types = dir.File("types.dbf");
  const std::string cdx = dir.File("contacts.CDX");
  Reports reports;
  for (int mode : {XB_OPEN_READONLY, XB_OPEN_SHARED}) {
    SCOPED_TRACE(mode);
    g_reports.clear();
    ASSERT_GT(xb_UseEx(contacts.c_str(), "", mode, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
    EXPECT_EQ(xb_RecCount(), 5);
    ASSERT_EQ(xb_SysProp(XB_PROP_ORDER_COUNT, 0), 1);
    EXPECT_EQ(reports.Mentioning("TYPE_ID left out"), 1u);
    EXPECT_EQ(reports.Mentioning("CONTACT_TYPE_ID"), 1u);
    EXPECT_EQ(xb_TagArea("TYPE_ID"), 0);
    xb_SetOrder(xb_TagArea("CONTACT_ID"));
    EXPECT_TRUE(xb_Seek("4"));
    EXPECT_EQ(xb_RecNo(), 4);
    xb_Close();
  }
  g_reports.clear();
  ASSERT_GT(xb_UseEx(types.c_str(), "", XB_OPEN_READONLY, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  EXPECT_EQ(xb_SysProp(XB_PROP_ORDER_COUNT, 0), 0);
  EXPECT_EQ(xb_RecCount(), 2);
  EXPECT_EQ(reports.Mentioning("TYPE_ID left out"), 1u);
  xb_Close();

  const auto table = ReadAll(contacts);
  const auto index = ReadAll(cdx);
  ASSERT_GT(xb_UseEx(contacts.c_str(), "", XB_OPEN_SHARED, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  g_reports.clear();
  xb_Go(2);
  xb_PutString("FIRST_NAME", "Changed");
  EXPECT_STREQ(xb_GetTrimString("FIRST_NAME"), "Janet");
  xb_AppendBlank();
  xb_Delete();
  xb_Reindex();
  EXPECT_EQ(xb_IndexTag("", "EXTRA", "", 0, 0, "FIRST_NAME"), 0);
  xb_Close();
  EXPECT_GE(reports.Mentioning("cannot follow changes"), 4u);
  ASSERT_GT(xb_UseEx(contacts.c_str(), "", XB_OPEN_EXCLUSIVE, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  EXPECT_EQ(xb_Pack(), 0);
  EXPECT_EQ(xb_Zap(), 0);
  xb_Close();
  EXPECT_TRUE(ReadAll(contacts) == table);
  EXPECT_TRUE(ReadAll(cdx) == index);
}

// An index that cannot take a record's key change (a damaged page on the
// key's path) refuses the write before the table changes: the caller is
// told, the record keeps its stored values, and an append adds nothing.
TEST_F(XbeForeignFiles, AnIndexThatCannotTakeAChangeLeavesTheTableAsItWas) {
  const std::string calls = Copy("fox_app", "calls.dbf");
  const std::string cdx = dir.File("calls.CDX");
  auto damaged = ReadAll(cdx);
  damaged.at(0xA00 + 23) = 0;  // the CALL_ID tag's only leaf: no bytes per entry
  WriteAll(cdx, damaged);
  const auto table = ReadAll(calls);
  Reports reports;
  // Shared writes go to the index at once; exclusive use at commit level none batches them.
  const std::pair<int, int> uses[] = {
      {XB_OPEN_SHARED, XB_COMMIT_NORMAL}, {XB_OPEN_SHARED, XB_COMMIT_NONE}, {XB_OPEN_EXCLUSIVE, XB_COMMIT_NONE}};
  for (const auto& [mode, commit] : uses) {
    SCOPED_TRACE(mode * 10 + commit);
    ASSERT_GT(xb_UseEx(calls.c_str(), "", mode, XB_TYPE_FOX, commit), 0);
    g_reports.clear();
    xb_Go(3);
    xb_PutInteger("CALL_ID", 100);
    xb_Commit();
    EXPECT_EQ(reports.Mentioning("Damaged index"), 1u);
    EXPECT_EQ(xb_GetInteger("CALL_ID"), 3);
    EXPECT_EQ(xb_AppendBlankEx(1), 0);
    EXPECT_EQ(xb_RecCount(), 16);
    EXPECT_EQ(reports.Mentioning("Damaged index"), 2u);
    xb_Close();
    EXPECT_EQ(ReadAll(cdx), damaged);
    EXPECT_TRUE(ReadAll(calls) == table);
  }
  // A change no order keys on still goes through.
  ASSERT_GT(xb_UseEx(calls.c_str(), "", XB_OPEN_SHARED, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  xb_Go(3);
  xb_PutString("SUBJECT", "still writable");
  xb_Go(1);
  xb_Go(3);
  EXPECT_STREQ(xb_GetTrimString("SUBJECT"), "still writable");
}
