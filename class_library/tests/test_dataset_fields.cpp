// Field value conversions and formats, field and index definitions, data
// sources and links (master-detail), and a dataset declared in a resource.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "class_library/datasets/DataSource.h"
#include "class_library/core/DateTime.h"
#include "class_library/components/FormResource.h"
#include "class_library/core/SysUtils.h"
#include "class_library/components/TypeInfo.h"
#include "class_library/tests/test_dataset_mem.h"
#include "class_library/tests/FormatSettingsGuard.h"
#include "platform/system/tests/GeneratedLocales.h"

namespace {

// One record with a column of each kind, opened and put into edit mode.
struct Fixture {
  std::unique_ptr<TMemTable> t = std::make_unique<TMemTable>();
  Fixture() {
    t->Schema = {{"S", ftString, 5}, {"SI", ftSmallint}, {"I", ftInteger}, {"F", ftFloat},
                 {"B", ftBoolean},   {"D", ftDate},     {"C", ftCurrency}};
    t->AddRawRow(std::vector<std::optional<std::vector<Byte>>>(7));
    t->Open();
    t->Edit();
  }
  TField* F(const char* name) { return t->FieldByName(name); }
};

String Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

TEST(Fields, DefaultFieldClassesFollowTheDefinitions) {
  Fixture x;
  EXPECT_EQ(x.F("S")->ClassName(), "TStringField");
  EXPECT_EQ(x.F("SI")->ClassName(), "TSmallintField");
  EXPECT_EQ(x.F("F")->ClassName(), "TFloatField");
  EXPECT_EQ(x.F("D")->ClassName(), "TDateField");
  EXPECT_EQ(x.F("C")->ClassName(), "TCurrencyField");
  EXPECT_EQ(x.F("S")->DataSize(), 6);
  EXPECT_EQ(x.F("B")->DataSize(), 2);
  EXPECT_EQ(x.F("D")->DataSize(), 4);
  x.t->SetName("Tbl");
  EXPECT_EQ(Message([&] { x.t->FieldByName("NOPE"); }), "Tbl: Field 'NOPE' not found");
  for (int i = 0; i < x.t->FieldCount(); ++i) EXPECT_TRUE(x.t->Fields()[i]->IsNull());
}

TEST(Fields, StringsAreCutToSizeAndConvertOnDemand) {
  Fixture x;
  TField* s = x.F("S");
  s->SetAsString("abcdefgh");
  EXPECT_EQ(s->AsString(), "abcde");
  s->SetAsString("12");
  EXPECT_EQ(s->AsInteger(), 12);
  EXPECT_DOUBLE_EQ(s->AsFloat(), 12.0);
  s->SetAsString("abc");
  EXPECT_EQ(Message([&] { s->AsInteger(); }), "'abc' is not a valid integer value for field 'S'");
  s->SetAsBoolean(true);
  EXPECT_EQ(s->AsString(), "T");
  EXPECT_TRUE(s->AsBoolean());
  s->AssignValue(Variant(42));
  EXPECT_EQ(s->AsString(), "42");
  s->SetAsVariant(Null());
  EXPECT_TRUE(s->IsNull());
  EXPECT_TRUE(VarIsNull(s->AsVariant()));
}

TEST(Fields, IntegersRefuseValuesTheirTypeCannotHold) {
  Fixture x;
  TField* si = x.F("SI");
  si->SetAsInteger(-32768);
  EXPECT_EQ(si->AsInteger(), -32768);
  EXPECT_EQ(Message([&] { si->SetAsInteger(40000); }),
            "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767");
  EXPECT_EQ(si->AsInteger(), -32768);  // unchanged, not wrapped round
  si->SetAsFloat(2.5);
  EXPECT_EQ(si->AsInteger(), 3);
  EXPECT_THROW(si->SetAsFloat(1e300), EDatabaseError);
  EXPECT_THROW(si->SetAsFloat(NAN), EDatabaseError);
  si->SetAsString(" 42 ");
  EXPECT_EQ(si->AsInteger(), 42);
  EXPECT_EQ(Message([&] { si->SetAsString("4x"); }), "'4x' is not a valid integer value for field 'SI'");
  si->SetAsString("");
  EXPECT_TRUE(si->IsNull());

  TField* i = x.F("I");
  EXPECT_THROW(i->SetAsVariant(Variant(5000000000LL)), EDatabaseError);
  auto* ii = static_cast<TIntegerField*>(i);
  ii->SetMinValue(1);
  ii->SetMaxValue(10);
  EXPECT_THROW(i->SetAsInteger(11), EDatabaseError);
  i->SetAsInteger(10);
  EXPECT_THROW(i->AsBoolean(), EDatabaseError);
}

TEST(Fields, FloatTextFollowsDisplayFormatAndPrecision) {
  Fixture x;
  auto* f = static_cast<TFloatField*>(x.F("F"));
  f->SetAsFloat(3.14159);
  EXPECT_EQ(f->Precision(), 15);
  EXPECT_EQ(f->AsString(), "3.14159");
  f->SetPrecision(4);
  EXPECT_EQ(f->DisplayText(), "3.142");
  f->SetDisplayFormat("0.00");
  EXPECT_EQ(f->DisplayText(), "3.14");
  f->SetAsFloat(-1234567.891);
  f->SetDisplayFormat("#,##0.0");
  EXPECT_EQ(f->DisplayText(), "-1,234,567.9");
  f->SetDisplayFormat("0.00;(0.00);'zero'");
  EXPECT_EQ(f->DisplayText(), "(1234567.89)");
  f->SetAsFloat(0);
  EXPECT_EQ(f->DisplayText(), "zero");
  f->SetAsString("2.5");
  EXPECT_EQ(f->AsInteger(), 3);
  EXPECT_THROW(f->SetAsFloat(INFINITY), EDatabaseError);
  EXPECT_THROW(f->SetAsString("1.2.3"), EDatabaseError);

  auto* c = static_cast<TFloatField*>(x.F("C"));
  c->SetAsFloat(1234.5);
  EXPECT_EQ(c->DisplayText(), "1,234.50");
  EXPECT_EQ(c->Text(), "1234.50");
}

// Under a decimal-comma process locale (a GUI toolkit sets it from the
// user's environment) the field texts are those of the C locale, and "."
// still reads as the format settings' point.
TEST(Fields, FloatTextsIgnoreTheProcessLocale) {
  const auto texts = [] {
    Fixture x;
    auto* f = static_cast<TFloatField*>(x.F("F"));
    std::vector<String> out;
    f->SetAsString("-1234567.891");
    out.push_back(f->AsString());
    f->SetPrecision(4);
    out.push_back(f->DisplayText());
    f->SetDisplayFormat("#,##0.0");
    out.push_back(f->DisplayText());
    f->SetAsFloat(1.5e20);
    f->SetDisplayFormat("");
    out.push_back(f->DisplayText());
    auto* c = static_cast<TFloatField*>(x.F("C"));
    c->SetAsString("1234.5");
    out.push_back(c->DisplayText());
    out.push_back(c->Text());
    return out;
  };
  const std::vector<String> inC = texts();
  EXPECT_EQ(inC, (std::vector<String>{"-1234567.891", "-1.235E6", "-1,234,567.9", "1.5E20", "1,234.50", "1234.50"}));
  generated_locales::CommaDecimalLocale comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Why();
  EXPECT_EQ(texts(), inC);
}

TEST(Fields, NumberFormatsRoundHalfAwayFromZero) {
  EXPECT_EQ(FormatFloatText("0", 2.5), "3");
  EXPECT_EQ(FormatFloatText("0", -2.5), "-3");
  EXPECT_EQ(FormatFloatText("0.00", 0.285), "0.29");
  EXPECT_EQ(FormatFloatText("0.00", 9.995), "10.00");
  EXPECT_EQ(FormatFloatText("0.00", -0.001), "0.00");  // no "-0.00"
  EXPECT_EQ(FormatFloatText("#.##", 0.5), ".5");
  EXPECT_EQ(FormatFloatText("000", 7), "007");
  EXPECT_EQ(FormatFloatText("#,##0", 1e9), "1,000,000,000");
  EXPECT_EQ(FormatFloatText("0.0 'kg'", 12.34), "12.3 kg");
  EXPECT_EQ(FloatToPrecisionText(1e20, 15, false), "1E20");
  EXPECT_EQ(FloatToPrecisionText(0.1 + 0.2, 15, false), "0.3");
}

// A locale that groups no digits has no thousands separator: display
// formats then group nothing.
TEST(Fields, DisplayFormatsGroupNothingWithoutAThousandsSeparator) {
  FormatSettingsGuard guard;
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '\0';
  EXPECT_EQ(FormatFloatText("#,##0.00", -1234567.5), "-1234567,50");
  EXPECT_EQ(FloatToPrecisionText(1234.5, 15, true), "1234,50");
}

TEST(Fields, BooleansAndTheirNativeValues) {
  Fixture x;
  TField* b = x.F("B");
  b->SetAsBoolean(true);
  int16_t raw = 0;
  ASSERT_TRUE(b->GetData(&raw));
  EXPECT_NE(raw, 0);
  EXPECT_EQ(b->AsString(), "True");
  b->SetAsString("f");
  EXPECT_FALSE(b->AsBoolean());
  EXPECT_FALSE(b->IsNull());
  EXPECT_EQ(Message([&] { b->SetAsString("yes"); }), "'yes' is not a valid boolean value for field 'B'");
  static_cast<TBooleanField*>(b)->SetDisplayValues("Y;N");
  EXPECT_EQ(b->AsString(), "N");
  b->SetAsString("y");
  EXPECT_TRUE(b->AsBoolean());

}

// A logical field takes its whole true or false text, or any beginning of it,
// in any case; anything longer or different is refused and the value kept.
TEST(Fields, ALogicalFieldTakesItsTextsOrTheirBeginningsAndNothingElse) {
  Fixture x;
  TField* b = x.F("B");
  const std::pair<const char*, bool> taken[] = {{"True", true},   {"TRUE", true},   {"tr", true},  {"t", true},
                                                {"False", false}, {"false", false}, {"FaL", false}, {"F", false}};
  for (const auto& t : taken) {
    b->SetAsBoolean(!t.second);
    b->SetAsString(t.first);
    EXPECT_EQ(b->AsBoolean(), t.second) << t.first;
  }
  b->SetAsBoolean(true);
  for (const char* refused : {"Trux", "Truest", "Tx", "Fals e", "Falsehood", "x", "1", "yes"}) {
    EXPECT_EQ(Message([&] { b->SetAsString(refused); }),
              std::string("'") + refused + "' is not a valid boolean value for field 'B'");
    EXPECT_TRUE(b->AsBoolean()) << refused << " changed the value";
  }
  // Display values of the field's own: the same rule on its texts.
  static_cast<TBooleanField*>(b)->SetDisplayValues("Yes;No");
  b->SetAsString("ye");
  EXPECT_EQ(b->AsString(), "Yes");
  b->SetAsString("NO");
  EXPECT_EQ(b->AsString(), "No");
  EXPECT_THROW(b->SetAsString("True"), EDatabaseError);
  EXPECT_THROW(b->SetAsString("Yesterday"), EDatabaseError);
  EXPECT_EQ(b->AsString(), "No");
}

TEST(Fields, DatesAndTheirNativeValues) {
  Fixture x;
  TField* d = x.F("D");
  TDateTime xmas = EncodeDate(2009, 12, 24);
  d->SetAsDateTime(xmas + 0.75);  // the time of day is dropped
  int32_t day = 0;
  ASSERT_TRUE(d->GetData(&day));
  EXPECT_EQ(day, 733765);  // counted from 1 January of year 1, that day being 1
  EXPECT_DOUBLE_EQ(d->AsDateTime(), xmas);
  EXPECT_EQ(d->AsString(), DateToStr(xmas));
  d->SetAsString(DateToStr(xmas));
  EXPECT_DOUBLE_EQ(d->AsDateTime(), xmas);
  day = 1;
  d->SetData(&day);
  EXPECT_DOUBLE_EQ(d->AsDateTime(), EncodeDate(1, 1, 1));
  day = 0;  // a date that is present but empty
  d->SetData(&day);
  EXPECT_FALSE(d->IsNull());
  EXPECT_EQ(d->AsString(), "");
  static_cast<TDateTimeField*>(d)->SetDisplayFormat("yyyy-mm-dd");
  d->SetAsDateTime(xmas);
  EXPECT_EQ(d->DisplayText(), "2009-12-24");
  EXPECT_THROW(d->SetAsString("not a date"), EDatabaseError);
}

TEST(Fields, ReadOnlyFieldsAndTextEvents) {
  Fixture x;
  TField* s = x.F("S");
  s->SetReadOnly(true);
  EXPECT_EQ(Message([&] { s->SetAsString("x"); }), "Field 'S' cannot be modified");
  EXPECT_FALSE(s->CanModify());
  s->SetReadOnly(false);
  s->OnSetText = [](TField* f, const String& text) { f->SetAsString(UpperCase(text)); };
  s->OnGetText = [](TField* f, String& text, bool display) { text = (display ? "<" : "") + f->AsString(); };
  s->SetText("ab");
  EXPECT_EQ(s->AsString(), "AB");
  EXPECT_EQ(s->DisplayText(), "<AB");
  EXPECT_EQ(s->Text(), "AB");
  s->SetDisplayLabel("Label");
  EXPECT_EQ(s->DisplayName(), "Label");
}

// ---------------------------------------------------------------- definitions

TEST(FieldDefs, AddFindAndCreateFields) {
  TMemTable t;
  TFieldDefs& defs = t.FieldDefs();
  defs.Add("NAME", ftString, 12, true);
  defs.Add("N", ftSmallint);
  defs.Add("RAW", ftBytes, 4);
  EXPECT_EQ(Message([&] { defs.Add("name", ftInteger); }), "Duplicate field name 'name'");
  EXPECT_EQ(defs.Find("n")->FieldNo(), 2);
  EXPECT_EQ(Message([&] { defs.Find("X"); }), "Field 'X' not found");
  TComponent owner(nullptr);
  TField* name = defs.Find("NAME")->CreateField(&owner);
  EXPECT_EQ(name->ClassName(), "TStringField");
  EXPECT_EQ(name->Size(), 12);
  EXPECT_TRUE(name->Required());
  EXPECT_EQ(name->DataSet(), &t);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(Message([&] { defs.Find("RAW")->CreateField(&owner); }), "Field 'RAW' is of an unknown type");
  EXPECT_EQ(owner.ComponentCount(), 1);
  delete name;
  EXPECT_EQ(t.FieldCount(), 0);
}

TEST(IndexDefs, LookupByNameAndLeadingFields) {
  TMemTable t;
  TIndexDefs defs(&t);
  defs.Add("BYNAME", "NAME;ID", {ixUnique});
  defs.Add("UPNAME", "NAME", {ixCaseInsensitive});
  defs.Add("EXPR", "UPPER(NAME)", {ixExpression});
  EXPECT_EQ(defs.GetIndexForFields("name", false)->Name(), "BYNAME");
  EXPECT_EQ(defs.GetIndexForFields("NAME", true)->Name(), "UPNAME");
  EXPECT_EQ(defs.GetIndexForFields("NAM", false), nullptr);
  EXPECT_EQ(defs.Find("expr")->Expression(), "UPPER(NAME)");
  EXPECT_TRUE(defs.Find("EXPR")->Fields().empty());
  EXPECT_EQ(defs.Find("BYNAME")->Options().Bits(), 2u);
  EXPECT_EQ(Message([&] { defs.Find("NONE"); }), "Index 'NONE' not found");
}

// ---------------------------------------------------------------- data links

class TRecordingLink : public TDataLink {
public:
  std::vector<String> log;

protected:
  void ActiveChanged() override { log.push_back(Active() ? "active" : "inactive"); }
  void EditingChanged() override { log.push_back(Editing() ? "editing" : "browsing"); }
  void DataSetScrolled(int) override { log.push_back("scrolled"); }
  void RecordChanged(TField* f) override { log.push_back(f ? "field " + f->FieldName() : "record"); }
};

std::unique_ptr<TMemTable> Numbers(int n) {
  auto t = std::make_unique<TMemTable>();
  t->Schema = {{"ID", ftInteger}};
  for (int i = 1; i <= n; ++i) t->AddRawRow({TMemTable::Int32(i)});
  return t;
}

TEST(DataLinks, LinksFollowStateScrollsAndEdits) {
  auto t = Numbers(6);
  TDataSource source(nullptr);
  source.SetDataSet(t.get());
  TRecordingLink link;
  link.SetDataSource(&source);
  link.SetBufferCount(3);
  t->Open();
  EXPECT_EQ(t->BufferCount(), 3);  // the link asks for more buffers
  EXPECT_EQ(link.RecordCount(), 3);
  t->Next();
  EXPECT_TRUE(link.Edit());
  t->FieldByName("ID")->SetAsInteger(20);
  t->Post();
  t->Close();
  EXPECT_EQ(link.log, (std::vector<String>{"active", "scrolled", "editing", "record", "field ID", "browsing",
                                           "record", "inactive"}));
  // Navigation stays right with the larger ring.
  t->Open();
  std::vector<int> ids;
  for (; !t->Eof(); t->Next()) ids.push_back(t->FieldByName("ID")->AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{1, 20, 3, 4, 5, 6}));
  link.SetBufferCount(1);
  EXPECT_EQ(t->BufferCount(), 1);
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 6);
}

// A dataset that follows a master source, as a detail table does.
class TDetailTable : public TMemTable {
public:
  TDataSource* master = nullptr;
  TDataSource* GetDataSource() const override { return master; }
};

TEST(DataLinks, MasterLinkReportsMasterMovesAndRefusesCircles) {
  auto master = Numbers(3);
  TDataSource source(nullptr);
  source.SetDataSet(master.get());
  TDetailTable detail;
  detail.Schema = {{"ID", ftInteger}};
  detail.Open();
  TMasterDataLink link(&detail);
  std::vector<int> changes;
  int disables = 0;
  link.OnMasterChange = [&](TObject*) { changes.push_back(master->FieldByName("ID")->AsInteger()); };
  link.OnMasterDisable = [&](TObject*) { ++disables; };
  link.SetDataSource(&source);
  link.SetFieldNames("ID");
  disables = 0;  // the link had no master yet
  master->Open();
  master->Next();
  master->Next();
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(link.Fields().size(), 1u);
  master->Close();
  EXPECT_EQ(disables, 1);
  EXPECT_TRUE(link.Fields().empty());

  link.SetFieldNames("NOPE");
  EXPECT_THROW(master->Open(), EDatabaseError);  // a missing master field surfaces at open

  // A source may not show a dataset that follows that very source.
  TDataSource own(nullptr);
  detail.master = &own;
  EXPECT_EQ(Message([&] { own.SetDataSet(&detail); }), "Circular datalinks are not allowed");
  EXPECT_EQ(own.DataSet(), nullptr);
}

TEST(DataLinks, DataSourceOutlivingItsDatasetIsSafe) {
  TDataSource source(nullptr);
  TRecordingLink link;
  link.SetDataSource(&source);
  {
    auto t = Numbers(1);
    source.SetDataSet(t.get());
    t->Open();
  }
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_EQ(source.State(), dsInactive);
  EXPECT_FALSE(link.Active());
}

// ---------------------------------------------------------------- resources

TEST(DataSetResource, TableWithPersistentFieldLoadsAndOpens) {
  RegisterClass<TMemTable>("TMemTable", "TDataSet", [](TComponent* owner) -> TComponent* {
    auto* t = new TMemTable(owner);
    t->Schema = {{"ID", ftInteger}, {"DUMMY", ftString, 10}};
    t->AddRawRow({TMemTable::Int32(1), TMemTable::Str("x", 10)});
    return t;
  });
  TComponent root(nullptr);
  int opened = 0;
  root.RegisterMethod<void(TDataSet*)>("TblAfterOpen", [&opened](TDataSet*) { ++opened; });
  ReadComponentResource(&root, R"(object Root: TComponent
  object Tbl: TMemTable
    Active = True
    Filtered = False
    AfterOpen = TblAfterOpen
    FieldDefs = <>
    object TblDUMMY: TStringField
      FieldName = 'DUMMY'
      Size = 10
    end
  end
end
)");
  auto* tbl = dynamic_cast<TMemTable*>(root.FindComponent("Tbl"));
  ASSERT_NE(tbl, nullptr);
  EXPECT_TRUE(tbl->Active());
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(tbl->FieldCount(), 1);
  EXPECT_EQ(tbl->Fields()[0], root.FindComponent("TblDUMMY"));
  EXPECT_EQ(tbl->FieldByName("DUMMY")->AsString(), "x");
  tbl->Close();
  EXPECT_EQ(tbl->FieldCount(), 1);  // persistent: kept at close
}

}  // namespace
