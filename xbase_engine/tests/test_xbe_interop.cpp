// Tables exchanged with independent DBF implementations that Debian packages:
// python3-dbf, python3-dbfread and GDAL's ogr2ogr/ogrinfo. Skipped when they are
// not installed.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/tests/CommandOutput.h"
#include "xbase_engine/tests/EngineTestUtil.h"

using namespace xbetest;

namespace {

bool HaveGdal() { return system("ogrinfo --version >/dev/null 2>&1 && ogr2ogr --version >/dev/null 2>&1") == 0; }

class XbeInterop : public EngineTest {
 protected:
  // Writes PEOPLE.DBF: NAME C(10), QTY N(5), DAY D, OK L, NOTES M (optional).
  void WriteOurs(const std::string& path, short type, bool memo) {
    ASSERT_TRUE(MakeTable(path, type, memo));
    ASSERT_GT(xb_UseEx(path.c_str(), "", XB_OPEN_SHARED, type, XB_COMMIT_NORMAL), 0);
    const char* names[] = {"Anna", "Bert", "Cleo"};
    for (int i = 0; i < 3; ++i) {
      xb_AppendBlank();
      xb_PutString("NAME", names[i]);
      xb_PutInteger("QTY", (i + 1) * 10);
      xb_PutString("DAY", "20091224");
      xb_PutLogical("OK", i != 1);
      if (memo) xb_PutMemo("NOTES", (std::string("note of ") + names[i]).c_str());
    }
    xb_Close();
  }
};

}  // namespace

TEST_F(XbeInterop, PythonDbfReadsOurTables) {
  if (!HavePythonModule("dbf")) GTEST_SKIP() << "python3-dbf not installed (/usr/bin/python3 -c 'import dbf')";
  for (short type : {XB_TYPE_NTX, XB_TYPE_FOX}) {
    const std::string path = dir.File("PEOPLE" + std::to_string(type) + ".DBF");
    WriteOurs(path, type, true);
    const std::string script =
        "import dbf\n"
        "t = dbf.Table('" + path + "')\n"
        "t.open()\n"
        "for r in t:\n"
        "    print('%s|%d|%s|%s|%s' % (r.name.strip(), r.qty, r.day.strftime('%Y%m%d'), r.ok, r.notes.strip()))\n";
    std::ofstream(dir.File("read.py")) << script;
    const std::string out = CommandOutput("/usr/bin/python3 " + dir.File("read.py"));
    EXPECT_EQ(out,
              "Anna|10|20091224|True|note of Anna\n"
              "Bert|20|20091224|False|note of Bert\n"
              "Cleo|30|20091224|True|note of Cleo\n")
        << "table type " << type;
  }
}

TEST_F(XbeInterop, WeReadPythonDbfTables) {
  if (!HavePythonModule("dbf")) GTEST_SKIP() << "python3-dbf not installed (/usr/bin/python3 -c 'import dbf')";
  for (const char* kind : {"db3", "fp"}) {
    SCOPED_TRACE(kind);
    const std::string path = dir.File(std::string("THEIRS_") + kind + ".dbf");
    const std::string script =
        "import dbf, datetime\n"
        "t = dbf.Table('" + path + "', 'name C(12); qty N(6,2); day D; ok L; notes M', dbf_type='" + kind + "')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append(('first', 1.25, datetime.date(2009, 12, 24), True, 'a memo'))\n"
        "t.append(('second', -7.5, None, False, ''))\n"
        "t.close()\n";
    std::ofstream(dir.File("write.py")) << script;
    ASSERT_EQ(CommandOutput("/usr/bin/python3 " + dir.File("write.py")), "");
    ASSERT_GT(xb_UseEx(path.c_str(), "", XB_OPEN_READONLY, XB_TYPE_NTX, XB_COMMIT_NORMAL), 0);
    EXPECT_EQ(xb_RecCount(), 2);
    xb_GoTop();
    EXPECT_STREQ(xb_GetTrimString("NAME"), "first");
    EXPECT_DOUBLE_EQ(xb_GetDouble("QTY"), 1.25);
    EXPECT_STREQ(xb_GetString("DAY"), "20091224");
    EXPECT_TRUE(xb_GetLogical("OK"));
    char* memo = xb_GetMemo("NOTES", 0);
    ASSERT_NE(memo, nullptr);
    EXPECT_STREQ(memo, "a memo");
    xb_MemDealloc(memo);
    xb_Skip(1);
    EXPECT_DOUBLE_EQ(xb_GetDouble("QTY"), -7.5);
    EXPECT_EQ(xb_GetDateJulian("DAY"), 0);
    EXPECT_FALSE(xb_GetLogical("OK"));
    xb_Skip(1);
    EXPECT_TRUE(xb_Eof());
    xb_Close();
  }
}

TEST_F(XbeInterop, GdalReadsOurTablesAndWeReadGdalTables) {
  if (!HaveGdal()) GTEST_SKIP() << "gdal-bin (ogrinfo, ogr2ogr) not installed";
  const std::string ours = dir.File("OURS.DBF");
  WriteOurs(ours, XB_TYPE_NTX, false);
  const std::string info = CommandOutput("ogrinfo -ro -al -q " + ours);
  EXPECT_NE(info.find("NAME (String) = Anna"), std::string::npos) << info;
  EXPECT_NE(info.find("QTY (Integer) = 30"), std::string::npos) << info;
  EXPECT_NE(info.find("DAY (Date) = 2009/12/24"), std::string::npos) << info;

  std::ofstream(dir.File("in.csv")) << "CITY,POP,RATE\r\nOslo,700000,1.5\r\nBergen,285000,-2.25\r\n";
  const std::string out = dir.File("gdal");
  CommandOutput("ogr2ogr -f 'ESRI Shapefile' -oo AUTODETECT_TYPE=YES " + out + " " + dir.File("in.csv"));
  const std::string theirs = out + "/in.dbf";
  ASSERT_GT(xb_UseEx(theirs.c_str(), "", XB_OPEN_READONLY, XB_TYPE_NTX, XB_COMMIT_NORMAL), 0)
      << CommandOutput("ls -la " + out);
  EXPECT_EQ(xb_RecCount(), 2);
  xb_GoTop();
  EXPECT_STREQ(xb_GetTrimString("CITY"), "Oslo");
  EXPECT_EQ(xb_GetLong("POP"), 700000);
  xb_Skip(1);
  EXPECT_STREQ(xb_GetTrimString("CITY"), "Bergen");
  EXPECT_DOUBLE_EQ(xb_GetDouble("RATE"), -2.25);
}

// A FOX-style table holding types only the 0x30 format has (I, an 8-byte B)
// besides a memo is written in that format, which outside readers know: an
// 0xF5 table would be taken for the older format without those types.
TEST_F(XbeInterop, FoxTablesWithLaterTypesAndAMemoReadElsewhere) {
  if (!HavePythonModule("dbf") || !HavePythonModule("dbfread"))
    GTEST_SKIP() << "python3-dbf and python3-dbfread are needed (scripts/packages-test.txt)";
  const std::string path = dir.File("LATER.DBF");
  ASSERT_GT(xb_CreateNew(path.c_str(), "LATER", XB_TYPE_FOX, 4), 0);
  xb_CreateField("NAME", "C", 10, 0);
  xb_CreateField("COUNT", "I", 4, 0);
  xb_CreateField("RATE", "B", 8, 0);
  xb_CreateField("NOTES", "M", 10, 0);
  ASSERT_GT(xb_CreateExec(), 0);
  const char* names[] = {"Anna", "Bert"};
  for (int i = 0; i < 2; ++i) {
    xb_AppendBlank();
    xb_PutString("NAME", names[i]);
    xb_PutInteger("COUNT", (i + 1) * -7);
    xb_PutDouble("RATE", 1.25 + i);
    if (i == 0) xb_PutMemo("NOTES", "note of Anna");
  }
  xb_Close();
  EXPECT_EQ(ReadAll(path).at(0), 0x30);

  // The engine reads it back, memo included.
  ASSERT_GT(xb_UseEx(path.c_str(), "", XB_OPEN_READONLY, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  xb_GoTop();
  EXPECT_EQ(xb_GetInteger("COUNT"), -7);
  EXPECT_DOUBLE_EQ(xb_GetDouble("RATE"), 1.25);
  char* memo = xb_GetMemo("NOTES", 0);
  ASSERT_NE(memo, nullptr);
  EXPECT_STREQ(memo, "note of Anna");
  xb_MemDealloc(memo);
  xb_Close();

  const std::string script =
      "import dbf\n"
      "from dbfread import DBF\n"
      "t = dbf.Table('" + path + "')\n"
      "t.open()\n"
      "for r in t:\n"
      "    print('dbf|%s|%d|%s|%s' % (r.name.strip(), r.count, r.rate, (r.notes or '').strip()))\n"
      "t.close()\n"
      "for r in DBF('" + path + "'):\n"
      "    print('dbfread|%s|%d|%s|%s' % (r['NAME'], r['COUNT'], r['RATE'], r['NOTES'] or ''))\n";
  std::ofstream(dir.File("read.py")) << script;
  EXPECT_EQ(CommandOutput("/usr/bin/python3 " + dir.File("read.py") + " 2>&1"),
            "dbf|Anna|-7|1.25|note of Anna\n"
            "dbf|Bert|-14|2.25|\n"
            "dbfread|Anna|-7|1.25|note of Anna\n"
            "dbfread|Bert|-14|2.25|\n");
}

// Tables written before in the 0xF5 format with I and B fields (text memo
// references of 10 bytes) keep reading.
TEST_F(XbeInterop, EarlierFoxTablesWithLaterTypesKeepReading) {
  // A memo file with one memo, from an 0xF5 table the engine makes.
  const std::string donor = dir.File("DONOR.DBF");
  ASSERT_GT(xb_CreateNew(donor.c_str(), "DONOR", XB_TYPE_FOX, 2), 0);
  xb_CreateField("NAME", "C", 10, 0);
  xb_CreateField("NOTES", "M", 10, 0);
  ASSERT_GT(xb_CreateExec(), 0);
  xb_AppendBlank();
  xb_PutMemo("NOTES", "kept memo");
  std::vector<char> image(static_cast<size_t>(xb_RecSize()));
  xb_GetRecord(image.data());
  xb_Close();
  ASSERT_EQ(ReadAll(donor).at(0), 0xF5);
  const std::string reference(&image[11], 10);

  // NAME C(10), COUNT I, RATE B(8), NOTES M(10); one record.
  std::vector<unsigned char> file(32, 0);
  file[0] = 0xF5;
  file[4] = 1;
  const int headerLen = 32 + 4 * 32 + 1, recLen = 1 + 10 + 4 + 8 + 10;
  file[8] = headerLen & 0xFF;
  file[9] = headerLen >> 8;
  file[10] = recLen;
  auto field = [&](const char* name, char type, int width) {
    std::vector<unsigned char> d(32, 0);
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = static_cast<unsigned char>(type);
    d[16] = static_cast<unsigned char>(width);
    file.insert(file.end(), d.begin(), d.end());
  };
  field("NAME", 'C', 10);
  field("COUNT", 'I', 4);
  field("RATE", 'B', 8);
  field("NOTES", 'M', 10);
  file.push_back(0x0D);
  const std::string name = "Cleo      ";
  file.push_back(' ');
  file.insert(file.end(), name.begin(), name.end());
  const int32_t count = -42;
  const double rate = 0.5;
  const auto* c = reinterpret_cast<const unsigned char*>(&count);
  file.insert(file.end(), c, c + 4);
  const auto* r = reinterpret_cast<const unsigned char*>(&rate);
  file.insert(file.end(), r, r + 8);
  file.insert(file.end(), reference.begin(), reference.end());
  file.push_back(0x1A);
  const std::string old = dir.File("OLD.DBF");
  WriteAll(old, file);
  WriteAll(dir.File("OLD.FPT"), ReadAll(dir.File("DONOR.FPT")));

  ASSERT_GT(xb_UseEx(old.c_str(), "", XB_OPEN_SHARED, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  xb_GoTop();
  EXPECT_STREQ(xb_GetTrimString("NAME"), "Cleo");
  EXPECT_EQ(xb_GetInteger("COUNT"), -42);
  EXPECT_DOUBLE_EQ(xb_GetDouble("RATE"), 0.5);
  char* memo = xb_GetMemo("NOTES", 0);
  ASSERT_NE(memo, nullptr);
  EXPECT_STREQ(memo, "kept memo");
  xb_MemDealloc(memo);
  // A new memo goes in as text, as the table holds its references.
  xb_PutMemo("NOTES", "a new one");
  xb_Close();
  ASSERT_GT(xb_UseEx(old.c_str(), "", XB_OPEN_READONLY, XB_TYPE_FOX, XB_COMMIT_NORMAL), 0);
  xb_GoTop();
  memo = xb_GetMemo("NOTES", 0);
  ASSERT_NE(memo, nullptr);
  EXPECT_STREQ(memo, "a new one");
  xb_MemDealloc(memo);
  EXPECT_EQ(ReadAll(old).at(0), 0xF5);
  xb_Close();
}

namespace {

// Copies files of a checked-in test data folder into the scratch directory;
// each must arrive with its bytes.
void CopyTestFiles(const std::string& folder, const std::vector<std::string>& names, const ScratchDir& dir) {
  CopyTestData(dir, folder, names);
  for (const std::string& name : names) {
    ASSERT_FALSE(ReadAll(dir.File(name)).empty()) << folder << "/" << name;
  }
}

}  // namespace

// A GIS writer stores a missing number as '*' filling the field: null, not 0.
// Writing a number too wide for its field stays an error.
TEST_F(XbeInterop, NumberFieldsOfAsterisksFromAGisWriterAreNull) {
  CopyTestFiles("null_numbers", {"amounts.dbf"}, dir);
  ASSERT_GT(OpenTable(dir.File("amounts.dbf")), 0);
  ASSERT_EQ(xb_RecCount(), 3);
  const bool null[] = {false, true, false};
  const double value[] = {1.5, 0, -2.0};
  xb_GoTop();
  for (int i = 0; i < 3; ++i, xb_Skip(1)) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(xb_IsNull("amount") != 0, null[i]);
    EXPECT_EQ(xb_Empty("amount") != 0, null[i]);
    EXPECT_DOUBLE_EQ(xb_GetDouble("amount"), value[i]);
  }
  static int failures = 0;
  xb_SetErrorFunc([](int, const char*) { ++failures; });
  xb_ErrorLevel(1);
  xb_Go(1);
  xb_PutDouble("amount", 123456789012.0);
  EXPECT_EQ(failures, 1);
  xb_PutString("amount", "**********");
  EXPECT_EQ(failures, 2);
  EXPECT_DOUBLE_EQ(xb_GetDouble("amount"), 1.5);
  EXPECT_FALSE(xb_IsNull("amount"));
}

// New memos of a version 0x8B table get that memo format's block header, so
// that other readers of the file find their length; the memos it holds read.
TEST_F(XbeInterop, NewMemosOfALaterFormatTableCarryTheBlockHeader) {
  CopyTestFiles("memo_8b", {"table_8b.dbf", "table_8b.dbt"}, dir);
  const std::string path = dir.File("table_8b.dbf");
  ASSERT_GT(OpenTable(path), 0);
  xb_GoTop();
  char* memo = xb_GetMemo("MEMO", 0);
  ASSERT_NE(memo, nullptr);
  EXPECT_STREQ(memo, "First memo\r\n");
  xb_MemDealloc(memo);
  xb_PutMemo("MEMO", "Edited first");
  const std::string firstRef = xb_GetString("MEMO");
  xb_AppendBlank();
  xb_PutString("CHARACTER", "Eleven");
  xb_PutMemo("MEMO", "A new memo");
  const std::string newRef = xb_GetString("MEMO");
  xb_Close();
  EXPECT_EQ(ReadAll(path).at(0), 0x8B);

  const std::vector<unsigned char> memoFile = ReadAll(dir.File("table_8b.dbt"));
  for (const auto& [ref, text] : {std::pair<std::string, std::string>{firstRef, "Edited first"},
                                  std::pair<std::string, std::string>{newRef, "A new memo"}}) {
    SCOPED_TRACE(text);
    const size_t at = std::stoul(ref) * 512;
    ASSERT_GE(memoFile.size(), at + 8 + text.size());
    const std::vector<unsigned char> head(memoFile.begin() + long(at), memoFile.begin() + long(at) + 8);
    const uint32_t length = uint32_t(text.size() + 8);
    EXPECT_EQ(head, (std::vector<unsigned char>{0xFF, 0xFF, 0x08, 0x00, static_cast<unsigned char>(length), 0, 0, 0}));
    EXPECT_EQ(std::string(memoFile.begin() + long(at) + 8, memoFile.begin() + long(at + 8 + text.size())), text);
  }
  ASSERT_GT(OpenTable(path, XB_OPEN_READONLY), 0);
  xb_GoBottom();
  memo = xb_GetMemo("MEMO", 0);
  ASSERT_NE(memo, nullptr);
  EXPECT_STREQ(memo, "A new memo");
  xb_MemDealloc(memo);
  xb_Close();
  // This reader reads as many bytes after the block header as the length
  // says (which counts the header): the block's zero padding follows the text.
  if (HavePythonModule("dbfread")) {
    std::ofstream(dir.File("read.py")) << "from dbfread import DBF\n"
                                          "for r in DBF('" + path + "'):\n"
                                          "    print(repr((r['MEMO'] or '').rstrip('\\x00')))\n";
    const std::string out = CommandOutput("/usr/bin/python3 " + dir.File("read.py") + " 2>&1");
    EXPECT_EQ(out.substr(0, out.find('\n')), "'Edited first'");
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "'A new memo'\n");
  }
}

// New tables say in their header that they hold Windows-1252 text, so that
// other readers need not guess; copies keep the code page of what they copy.
TEST_F(XbeInterop, NewTablesCarryTheCodePageMarkOfTheirText) {
  for (short type : {XB_TYPE_NTX, XB_TYPE_FOX}) {
    SCOPED_TRACE(type);
    const std::string path = dir.File("MARK" + std::to_string(type) + ".DBF");
    ASSERT_TRUE(MakeTable(path, type, true));
    ASSERT_GT(xb_UseEx(path.c_str(), "", XB_OPEN_SHARED, type, XB_COMMIT_NORMAL), 0);
    xb_AppendBlank();
    xb_PutString("NAME", "M\xFCller");
    xb_Close();
    EXPECT_EQ(ReadAll(path).at(29), 0x03);
    if (HavePythonModule("dbfread")) {
      std::ofstream(dir.File("read.py")) << "from dbfread import DBF\n"
                                            "for r in DBF('" + path + "'):\n"
                                            "    print(r['NAME'].encode('unicode_escape').decode())\n";
      EXPECT_EQ(CommandOutput("/usr/bin/python3 " + dir.File("read.py") + " 2>&1"), "M\\xfcller\n");
    }
  }
  // A table of code page 850 copied: the copy holds the same bytes.
  const std::string dos = dir.File("DOS.DBF");
  ASSERT_TRUE(MakeTable(dos, XB_TYPE_NTX, false));
  std::vector<unsigned char> bytes = ReadAll(dos);
  bytes.at(29) = 0x02;
  WriteAll(dos, bytes);
  ASSERT_GT(OpenTable(dos), 0);
  xb_AppendBlank();
  xb_PutString("NAME", "M\x81ller");
  ASSERT_NE(xb_CopyStructure(dir.File("DOS_S.DBF").c_str(), nullptr), 0);
  ASSERT_NE(xb_CopyFile(dir.File("DOS_C.DBF").c_str()), 0);
  xb_Close();
  EXPECT_EQ(ReadAll(dir.File("DOS_S.DBF")).at(29), 0x02);
  EXPECT_EQ(ReadAll(dir.File("DOS_C.DBF")).at(29), 0x02);
}
