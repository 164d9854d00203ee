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
    for (const auto& e : std::filesystem::directory_iterator(std::string(XBE_TEST_DATA_DIR) + "/" + folder)) {
      const std::string to = dir.File(e.path().filename().string());
      std::filesystem::copy_file(e.path(), to, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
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
