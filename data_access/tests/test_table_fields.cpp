// Every field type through the table in every table style: values read as the
// engine stores them (text or binary), written back the same way, and read
// back by the engine and by independent DBF programs (python3-dbf, dbfread and
// GDAL's ogrinfo, from scripts/packages-test.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "class_library/core/DateTime.h"
#include "class_library/core/SysUtils.h"
#include "data_access/XBE60.h"
#include "data_access/XbDSet.h"
#include "data_access/XbLocalCursor.h"
#include "data_access/tests/TableAccess.h"
#include "data_access/tests/TestTables.h"
#include "platform/system/tests/CommandOutput.h"

namespace {

struct Style {
  const char* name;
  TXbTableType type;
  short code;  // the engine's table-type code
};
const Style kStyles[] = {{"NTX", ttSXNTX, 1}, {"FOX", ttSXFOX, 2}, {"NSX", ttSXNSX, 3}};
bool IsFox(const Style& s) { return s.type == ttSXFOX; }

// Opens path in a work area of its own, as another program would, and closes
// it again when the object goes.
class EngineArea {
public:
  explicit EngineArea(const std::string& path) {
    area_ = xbe::xb_UseEx(path.c_str(), "PEEK", 0, 2, 1);
    if (area_ <= 0) throw std::runtime_error("cannot open " + path);
  }
  ~EngineArea() {
    xbe::xb_Select(area_);
    xbe::xb_Close();
  }
  EngineArea& Go(int recNo) {
    xbe::xb_Select(area_);
    xbe::xb_Go(recNo);
    return *this;
  }
  std::string Memo(const char* field) {
    char* text = xbe::xb_GetMemo(field, 0);
    std::string s = text ? text : "";
    if (text) xbe::xb_MemDealloc(text);
    return s;
  }

private:
  short area_ = 0;
};

class TableFields : public TableAccessTest {
protected:
  std::unique_ptr<TXbTable> Open(const std::string& name, TXbTableType type) {
    return TableAccessTest::Open(name, [type](TXbTable& t) { t.SetTableType(type); });
  }

  // A table of the style with one field of every type the engine makes in it
  // (the FOX style adds an 8-byte double), one record written by the engine.
  std::string MakeEveryType(const Style& s) {
    const std::string path = dir.Path() + "EVERY" + s.name + ".DBF";
    short area = xbe::xb_CreateNew(path.c_str(), "EVERY", s.code, 0);
    EXPECT_GT(area, 0);
    xbe::xb_CreateField("NAME", "C", 10, 0);
    xbe::xb_CreateField("QTY", "N", 8, 2);
    xbe::xb_CreateField("SMALL", "N", 4, 0);
    xbe::xb_CreateField("DAY", "D", 8, 0);
    xbe::xb_CreateField("OK", "L", 1, 0);
    xbe::xb_CreateField("COUNT", "I", 4, 0);
    xbe::xb_CreateField("NOTES", "M", 10, 0);
    if (IsFox(s)) xbe::xb_CreateField("RATE", "B", 8, 0);
    area = xbe::xb_CreateExec();
    EXPECT_GT(area, 0);
    xbe::xb_Select(area);
    xbe::xb_AppendBlank();
    xbe::xb_PutString("NAME", "first");
    xbe::xb_PutDouble("QTY", 12.5);
    xbe::xb_PutInteger("SMALL", 12);
    xbe::xb_PutString("DAY", "20091224");
    xbe::xb_PutLogical("OK", 1);
    xbe::xb_PutInteger("COUNT", 42);
    xbe::xb_PutMemo("NOTES", "a memo");
    if (IsFox(s)) xbe::xb_PutDouble("RATE", 3.25);
    xbe::xb_Commit();
    xbe::xb_Close();
    return path;
  }

  // Through the table: the record made by MakeEveryType changed, and a new
  // record with only a name and a whole number (an untouched binary field is
  // empty, zero, not blanks read as a number). Closes the table.
  static void EditEveryType(TXbTable& t, const Style& s) {
    t.Edit();
    t.FieldByName("NAME")->SetAsString("second");
    t.FieldByName("QTY")->SetAsFloat(-7.25);
    t.FieldByName("SMALL")->SetAsInteger(-3);
    t.FieldByName("DAY")->SetAsDateTime(EncodeDate(2010, 1, 31));
    t.FieldByName("OK")->SetAsBoolean(false);
    t.FieldByName("COUNT")->SetAsInteger(7);
    if (IsFox(s)) t.FieldByName("RATE")->SetAsFloat(-1.5);
    t.Post();
    t.Append();
    t.FieldByName("NAME")->SetAsString("third");
    t.FieldByName("COUNT")->SetAsInteger(2147483647);
    t.Post();
    t.Close();
  }

  // A 0x30 table (I, B, Y, T, 4-byte memo references, D, L, N) made by
  // python3-dbf with one record; answers its path.
  std::string MakeVisualStyle() {
    const std::string path = dir.Path() + "vfp.dbf";
    const std::string make =
        "import dbf, datetime\n"
        "t = dbf.Table('" + path + "', 'name C(10); count I; rate B; price Y; stamp T; notes M; day D; ok L; "
        "qty N(8,2)', dbf_type='vfp')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append(('first', 42, 3.25, 12.25, datetime.datetime(2009, 12, 24, 13, 14, 15), 'first memo',\n"
        "          datetime.date(2009, 12, 24), True, 1.5))\n"
        "t.close()\n";
    std::ofstream(dir.Path() + "make.py") << make;
    EXPECT_EQ(CommandOutput("/usr/bin/python3 " + dir.Path() + "make.py"), "");
    return path;
  }

  // Through the table: the record made by MakeVisualStyle changed, and a new
  // record with a name and a whole number. Closes the table.
  static void EditVisualStyle(TXbTable& t) {
    t.Edit();
    t.FieldByName("NAME")->SetAsString("second");
    t.FieldByName("COUNT")->SetAsInteger(-7);
    t.FieldByName("RATE")->SetAsFloat(-1.5);
    t.FieldByName("PRICE")->SetAsFloat(-99.99);
    t.FieldByName("STAMP")->SetAsDateTime(EncodeDate(2010, 1, 31) + EncodeTime(8, 30, 15, 0));
    t.FieldByName("DAY")->SetAsDateTime(EncodeDate(2010, 1, 31));
    t.FieldByName("OK")->SetAsBoolean(false);
    t.FieldByName("QTY")->SetAsFloat(-2.25);
    t.Post();
    t.Append();
    t.FieldByName("NAME")->SetAsString("third");
    t.FieldByName("COUNT")->SetAsInteger(5);
    t.Post();
    t.Close();
  }

  // The table styles the outside readers are given: the three the engine
  // makes (NTX and NSX write 0x83 tables, FOX, with its I and B fields, a
  // 0x30 one) and the 0x30 one made by python3-dbf.
  enum class Kind { Ntx, Fox, Nsx, Visual };
  enum class Reader { PythonDbf, Dbfread, Gdal };
  void OutsideReaderReadsTheRoundTrip(Reader reader, Kind kind);
};

}  // namespace

TEST_P(TableFields, EveryFieldTypeRoundTripsInEveryTableStyle) {
  for (const Style& s : kStyles) {
    SCOPED_TRACE(s.name);
    const std::string path = MakeEveryType(s);
    auto t = Open(ExtractFileName(path), s.type);
    ASSERT_EQ(t->FieldByName("COUNT")->DataType(), ftInteger);
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "first");
    EXPECT_DOUBLE_EQ(t->FieldByName("QTY")->AsFloat(), 12.5);
    EXPECT_EQ(t->FieldByName("SMALL")->AsInteger(), 12);
    EXPECT_EQ(t->FieldByName("DAY")->AsDateTime(), EncodeDate(2009, 12, 24));
    EXPECT_TRUE(t->FieldByName("OK")->AsBoolean());
    EXPECT_EQ(t->FieldByName("COUNT")->AsInteger(), 42);
    EXPECT_FALSE(t->FieldByName("NOTES")->IsNull());
    if (IsFox(s)) {
      ASSERT_EQ(t->FieldByName("RATE")->DataType(), ftFloat);
      EXPECT_DOUBLE_EQ(t->FieldByName("RATE")->AsFloat(), 3.25);
    }

    EditEveryType(*t, s);

    {
      EngineArea e(path);
      e.Go(1);
      EXPECT_STREQ(xbe::xb_GetTrimString("NAME"), "second");
      EXPECT_DOUBLE_EQ(xbe::xb_GetDouble("QTY"), -7.25);
      EXPECT_EQ(xbe::xb_GetInteger("SMALL"), -3);
      EXPECT_STREQ(xbe::xb_GetString("DAY"), "20100131");
      EXPECT_EQ(xbe::xb_GetLogical("OK"), 0);
      EXPECT_EQ(xbe::xb_GetInteger("COUNT"), 7);
      if (IsFox(s)) {
        EXPECT_DOUBLE_EQ(xbe::xb_GetDouble("RATE"), -1.5);
      }
      EXPECT_EQ(e.Memo("NOTES"), "a memo");  // the reference survived the edit
      e.Go(2);
      EXPECT_STREQ(xbe::xb_GetTrimString("NAME"), "third");
      EXPECT_EQ(xbe::xb_GetInteger("COUNT"), 2147483647);
      EXPECT_STREQ(xbe::xb_GetString("QTY"), "        ");
      if (IsFox(s)) {
        EXPECT_DOUBLE_EQ(xbe::xb_GetDouble("RATE"), 0.0);
      }
      EXPECT_EQ(e.Memo("NOTES"), "");
    }

    t = Open(ExtractFileName(path), s.type);
    t->Next();
    EXPECT_EQ(t->FieldByName("COUNT")->AsInteger(), 2147483647);
    EXPECT_TRUE(t->FieldByName("QTY")->IsNull());
    EXPECT_TRUE(t->FieldByName("NOTES")->IsNull());
    t->Close();

    // The outside readers: the ...ReadsThe...RoundTrip tests below.
  }
}

TEST_P(TableFields, ThirdPartyVisualStyleTableRoundTripsThroughTheTable) {
  if (!HavePythonModule("dbf") || !HavePythonModule("dbfread"))
    GTEST_SKIP() << "python3-dbf and python3-dbfread are needed (scripts/packages-test.txt)";
  const std::string path = MakeVisualStyle();
  ASSERT_FALSE(HasFailure());

  auto t = Open("vfp.dbf", ttSXFOX);
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "first");
  EXPECT_EQ(t->FieldByName("COUNT")->AsInteger(), 42);
  EXPECT_DOUBLE_EQ(t->FieldByName("RATE")->AsFloat(), 3.25);
  ASSERT_EQ(t->FieldByName("PRICE")->DataType(), ftCurrency);
  EXPECT_DOUBLE_EQ(t->FieldByName("PRICE")->AsFloat(), 12.25);
  ASSERT_EQ(t->FieldByName("STAMP")->DataType(), ftDateTime);
  EXPECT_NEAR(t->FieldByName("STAMP")->AsDateTime(), EncodeDate(2009, 12, 24) + EncodeTime(13, 14, 15, 0), 1e-9);
  EXPECT_FALSE(t->FieldByName("NOTES")->IsNull());
  EXPECT_EQ(t->FieldByName("DAY")->AsDateTime(), EncodeDate(2009, 12, 24));
  EXPECT_TRUE(t->FieldByName("OK")->AsBoolean());
  EXPECT_DOUBLE_EQ(t->FieldByName("QTY")->AsFloat(), 1.5);

  EditVisualStyle(*t);

  const std::string read =
      "import dbf\n"
      "from dbfread import DBF\n"
      "t = dbf.Table('" + path + "')\n"
      "t.open()\n"
      "for r in t:\n"
      "    print('dbf', r.name.strip(), r.count, r.rate, r.price, r.stamp, r.notes.strip(), r.day, r.ok, r.qty)\n"
      "t.close()\n"
      "for r in DBF('" + path + "'):\n"
      "    print('dbfread', r['NAME'], r['COUNT'], r['RATE'], r['PRICE'], r['STAMP'], r['NOTES'], r['DAY'], r['OK'],"
      " r['QTY'])\n";
  std::ofstream(dir.Path() + "read.py") << read;
  EXPECT_EQ(CommandOutput("/usr/bin/python3 " + dir.Path() + "read.py"),
            "dbf second -7 -1.5 -99.9900 2010-01-31 08:30:15 first memo 2010-01-31 False -2.25\n"
            "dbf third 5 0.0 0.0000 None  None None None\n"
            "dbfread second -7 -1.5 -99.99 2010-01-31 08:30:15 first memo 2010-01-31 False -2.25\n"
            "dbfread third 5 0.0 0 None None None None None\n");
}

namespace {

// What an outside reader printed: one line per record, the fields in the
// order asked, "|" between them and "-" for an empty value.
const char* const kShowValue =
    "import datetime, decimal\n"
    "def show(v):\n"
    "    if v is None: return '-'\n"
    "    if isinstance(v, bool): return 'T' if v else 'F'\n"
    "    if isinstance(v, datetime.datetime): return v.strftime('%Y-%m-%d %H:%M:%S')\n"
    "    if isinstance(v, datetime.date): return v.strftime('%Y-%m-%d')\n"
    "    if isinstance(v, (float, decimal.Decimal)): return '%.15g' % float(v)\n"
    "    if isinstance(v, int): return str(v)\n"
    "    s = str(v).strip()\n"
    "    return s if s else '-'\n"
    "def line(values): print('|'.join(show(v) for v in values))\n";

// A number as the readers' lines show it.
std::string Shown(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || !end || *end != '\0') return text;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// ogrinfo's listing of every feature, as the Python readers' lines, for the
// fields named. GDAL reads C, N, D and L fields; a field it leaves out or
// shows as (null), and an L field's "?", are empty.
std::string GdalLines(const std::string& listing, const std::vector<std::string>& fields) {
  std::vector<std::map<std::string, std::string>> features;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    const std::string row = listing.substr(at, end - at);
    at = end + 1;
    if (row.rfind("OGRFeature(", 0) == 0) {
      features.emplace_back();
      continue;
    }
    const size_t open = row.find(" (");
    const size_t equals = row.find(") = ");
    if (features.empty() || row.rfind("  ", 0) != 0 || open == std::string::npos || equals == std::string::npos)
      continue;
    const std::string name = row.substr(2, open - 2);
    const std::string type = row.substr(open + 2, equals - open - 2);
    std::string value = row.substr(equals + 4);
    if (value == "(null)" || (type == "String" && value == "?")) value = "";
    if (type == "Date") std::replace(value.begin(), value.end(), '/', '-');
    if (type == "Real" || type == "Integer") value = Shown(value);
    features.back()[name] = value;
  }
  std::string out;
  for (const auto& f : features) {
    for (size_t i = 0; i < fields.size(); ++i) {
      const auto it = f.find(fields[i]);
      out += (i ? "|" : "") + (it == f.end() || it->second.empty() ? std::string("-") : it->second);
    }
    out += "\n";
  }
  return out;
}

}  // namespace

// The round trip of every field type through the table, read back by an
// outside reader. Where the reader cannot read the style the test is skipped
// with the reason (the reader must fail in the known way: any other failure
// fails the test).
void TableFields::OutsideReaderReadsTheRoundTrip(Reader reader, Kind kind) {
  const char* const readerName = reader == Reader::PythonDbf ? "python3-dbf"
                                 : reader == Reader::Dbfread ? "python3-dbfread"
                                                             : "gdal-bin (ogrinfo)";
  const bool present = reader == Reader::PythonDbf ? HavePythonModule("dbf")
                       : reader == Reader::Dbfread ? HavePythonModule("dbfread")
                                                   : std::system("ogrinfo --version >/dev/null 2>&1") == 0;
  if (!present) GTEST_SKIP() << readerName << " is not installed (scripts/packages-test.txt)";
  if (kind == Kind::Visual && !HavePythonModule("dbf"))
    GTEST_SKIP() << "python3-dbf makes the 0x30 table and is not installed (scripts/packages-test.txt)";

  // The table after the round trip: its fields in order, and each record's
  // values as the readers' lines show them.
  std::string path;
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> records;
  if (kind == Kind::Visual) {
    path = MakeVisualStyle();
    ASSERT_FALSE(HasFailure());
    auto t = Open("vfp.dbf", ttSXFOX);
    EditVisualStyle(*t);
    fields = {"NAME", "COUNT", "RATE", "PRICE", "STAMP", "NOTES", "DAY", "OK", "QTY"};
    records = {{"second", "-7", "-1.5", "-99.99", "2010-01-31 08:30:15", "first memo", "2010-01-31", "F", "-2.25"},
               {"third", "5", "0", "0", "-", "-", "-", "-", "-"}};
  } else {
    const Style& s = kStyles[kind == Kind::Ntx ? 0 : kind == Kind::Fox ? 1 : 2];
    path = MakeEveryType(s);
    auto t = Open(ExtractFileName(path), s.type);
    EditEveryType(*t, s);
    fields = {"NAME", "QTY", "SMALL", "DAY", "OK", "COUNT", "NOTES"};
    records = {{"second", "-7.25", "-3", "2010-01-31", "F", "7", "a memo"},
               {"third", "-", "-", "-", "-", "2147483647", "-"}};
    if (IsFox(s)) {
      fields.push_back("RATE");
      records[0].push_back("-1.5");
      records[1].push_back("0");
    }
  }
  const char* const version = kind == Kind::Visual || kind == Kind::Fox ? "0x30" : "0x83";
  // The lines of the records for the fields kept.
  auto lines = [&](const std::set<std::string>& kept) {
    std::string out;
    for (const auto& r : records) {
      std::string line;
      for (size_t i = 0; i < fields.size(); ++i) {
        if (kept.count(fields[i])) line += (line.empty() ? "" : "|") + r[i];
      }
      out += line + "\n";
    }
    return out;
  };

  if (reader == Reader::Gdal) {
    // GDAL decodes neither binary fields (I, B, Y, T) nor memo texts: only
    // the C, N, D and L fields are compared; the Python readers check the rest.
    const std::set<std::string> gdalReads = {"NAME", "QTY", "SMALL", "DAY", "OK"};
    std::vector<std::string> readable;
    for (const auto& f : fields) {
      if (gdalReads.count(f)) readable.push_back(f);
    }
    const std::string listing = CommandOutput("ogrinfo -ro -al -q '" + path + "'");
    EXPECT_EQ(GdalLines(listing, readable), lines(gdalReads)) << listing;
    return;
  }
  const std::string expected = lines(std::set<std::string>(fields.begin(), fields.end()));

  std::string names;
  for (const auto& f : fields) names += (names.empty() ? "'" : ", '") + f + "'";
  std::string script = std::string(kShowValue) + "fields = [" + names + "]\n";
  if (reader == Reader::PythonDbf) {
    script +=
        "import dbf\n"
        "try:\n"
        "    t = dbf.Table('" + path + "')\n"
        "    t.open()\n"
        "except Exception as e:\n"
        "    print('refused:', e)\n"
        "    raise SystemExit\n"
        "for r in t:\n"
        "    line(r[f.lower()] for f in fields)\n"
        "t.close()\n";
  } else {
    script +=
        "from dbfread import DBF\n"
        "for r in DBF('" + path + "'):\n"
        "    line(r[f] for f in fields)\n";
  }
  std::ofstream(dir.Path() + "read.py") << script;
  const std::string out = CommandOutput("/usr/bin/python3 " + dir.Path() + "read.py");
  // python3-dbf knows I fields only in 0x30 tables, and the 0x83 tables of
  // the NTX and NSX styles have one.
  if (reader == Reader::PythonDbf && (kind == Kind::Ntx || kind == Kind::Nsx) && out.rfind("refused:", 0) == 0 &&
      out.find("Unknown field type: 73") != std::string::npos) {
    GTEST_SKIP() << "python3-dbf cannot read a " << version
                 << " table holding an I field (it reads I fields only in 0x30 tables): "
                 << out.substr(0, out.find_last_not_of('\n') + 1);
  }
  EXPECT_EQ(out, expected) << readerName << " reading the " << version << " table " << path;
}

#define TW_OUTSIDE_READER_TEST(ReaderName, KindName)                     \
  TEST_P(TableFields, ReaderName##ReadsThe##KindName##RoundTrip) {        \
    OutsideReaderReadsTheRoundTrip(Reader::ReaderName, Kind::KindName);   \
  }
TW_OUTSIDE_READER_TEST(PythonDbf, Ntx)
TW_OUTSIDE_READER_TEST(PythonDbf, Fox)
TW_OUTSIDE_READER_TEST(PythonDbf, Nsx)
TW_OUTSIDE_READER_TEST(PythonDbf, Visual)
TW_OUTSIDE_READER_TEST(Dbfread, Ntx)
TW_OUTSIDE_READER_TEST(Dbfread, Fox)
TW_OUTSIDE_READER_TEST(Dbfread, Nsx)
TW_OUTSIDE_READER_TEST(Dbfread, Visual)
TW_OUTSIDE_READER_TEST(Gdal, Ntx)
TW_OUTSIDE_READER_TEST(Gdal, Fox)
TW_OUTSIDE_READER_TEST(Gdal, Nsx)
TW_OUTSIDE_READER_TEST(Gdal, Visual)
#undef TW_OUTSIDE_READER_TEST

TEST_P(TableFields, NumberTextsReadAsTheEngineReadsThem) {
  // One reading of number text for engine and table: garbage is 0 with a
  // value present, never NaN or a number taken from the front of the text.
  // A field filled with '*' is how other writers store a missing number: null.
  WriteRawDbf(dir.Path() + "NUMS.DBF", {{"V", 'N', 8, 0}},
              {{"nan"}, {"inf"}, {"12abc"}, {"-1.5e2"}, {""}, {"   42"}, {"********"}, {"   *****"}, {"12*"}});
  auto t = Open("NUMS.DBF", ttSXNTX);
  const double expected[] = {0, 0, 0, -150, 0, 42, 0, 0, 0};
  const bool null[] = {false, false, false, false, true, false, true, true, false};
  for (int i = 0; i < 9; ++i, t->Next()) {
    SCOPED_TRACE(i);
    TField* v = t->FieldByName("V");
    EXPECT_EQ(v->IsNull(), null[i]);
    EXPECT_DOUBLE_EQ(v->AsFloat(), expected[i]);
    if (!OverServer()) {
      t->SelectArea();
      t->EngineGo(i + 1);
      EXPECT_DOUBLE_EQ(xbe::xb_GetDouble("V"), expected[i]);
      EXPECT_EQ(xbe::xb_IsNull("V") != 0, null[i]);
    }
  }
}

TEST_P(TableFields, ValuesThatCannotBeStoredFailThePostAndLeaveTheRecord) {
  MakeTable(dir.Path(), "BAD.DBF", {{"V", 'N', 10, 2}, {"DAY", 'D', 8}}, {{"1.50", "20091224"}});
  auto t = Open("BAD.DBF", ttSXFOX);
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    t->Edit();
    // The field itself may refuse the value; if it takes it, the table must.
    try {
      t->FieldByName("V")->SetAsFloat(bad);
    } catch (const Exception&) {
      t->Cancel();
      continue;
    }
    EXPECT_EQ(ErrorOf([&] { t->Post(); }), "Translate error. Value out of bounds");
    t->Cancel();
  }
  t->Edit();
  t->FieldByName("DAY")->SetAsDateTime(EncodeDate(9999, 12, 31) + 2);  // past the year 9999
  EXPECT_EQ(ErrorOf([&] { t->Post(); }), "Translate error. Value out of bounds");
  t->Cancel();
  t->Close();
  EXPECT_EQ(ReadColumn(dir.Path() + "BAD.DBF", "V")[0], "      1.50");
  EXPECT_EQ(ReadColumn(dir.Path() + "BAD.DBF", "DAY")[0], "20091224");
}

TW_TABLE_TESTS_BOTH_WAYS(TableFields);

namespace {

// A connection that is always there and serves its tables with the local
// engine, counting what the table asks of it.
class CountingCursor : public TXbLocalCursor {
public:
  explicit CountingCursor(int& fetches, int& writes) : fetches_(fetches), writes_(writes) {}
  TGetResult Fetch(TGetMode Mode, bool AtTop, bool AtBottom, TEOFAction Action, char* Image,
                   std::int32_t& RecNo) override {
    ++fetches_;
    return TXbLocalCursor::Fetch(Mode, AtTop, AtBottom, Action, Image, RecNo);
  }
  void PutRecord(const void* Image) override {
    ++writes_;
    TXbLocalCursor::PutRecord(Image);
  }

private:
  int& fetches_;
  int& writes_;
};

class LoopbackConnection : public TXbConnection {
public:
  using TXbConnection::TXbConnection;
  bool GetActive() const override { return true; }
  std::unique_ptr<TXbCursor> NewCursor(int) override {
    ++cursors;
    return std::make_unique<CountingCursor>(fetches, writes);
  }
  int cursors = 0, fetches = 0, writes = 0;
};

}  // namespace

TEST(TableFieldsLocal, ServerTableWorksWhollyThroughItsConnectionsCursor) {
  RequireEngine();
  ScratchDir dir;
  MakeTable(dir.Path(), "ORDERS.DBF", {{"NAME", 'C', 8}, {"QTY", 'N', 5}}, {{"ab", "1"}, {"cd", "2"}});
  LoopbackConnection conn(nullptr);
  TXbTable t(nullptr);
  t.SetDatabaseName(dir.Path());
  t.SetTableName("ORDERS.DBF");
  t.SetXbConnection(&conn);
  t.SetAccessMethod(amServer);
  t.Open();
  int seen = 0;
  for (; !t.Eof(); t.Next()) ++seen;
  EXPECT_EQ(seen, 2);
  t.First();
  t.Edit();
  t.FieldByName("QTY")->SetAsInteger(42);
  t.Post();
  t.Close();
  EXPECT_EQ(conn.cursors, 1);
  EXPECT_GE(conn.fetches, 2);
  EXPECT_EQ(conn.writes, 1);
  EXPECT_EQ(ReadColumn(dir.Path() + "ORDERS.DBF", "QTY")[0], "   42");
  t.SetXbConnection(nullptr);
}
