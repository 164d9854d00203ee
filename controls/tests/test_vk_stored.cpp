// What a form file keeps of the framed edit, memo and list box and of the
// bitmap button: the properties a form writer walks (every published
// property the instance's state leaves worth storing), checked through
// IsStoredProp for each control in the states that change the answer.
#include <algorithm>
#include <functional>

#include "class_library/components/TypeInfo.h"
#include "class_library/visual/tests/VisualTest.h"
#include "controls/VkButton.h"
#include "controls/VkEdit.h"
#include "controls/VkFrameController.h"
#include "controls/VkLstBox.h"

namespace {

using namespace vistest;
using VkStored = FormTest;

// The names a form file would hold for the component, in registration order.
std::vector<String> StoredNames(TPersistent* Instance) {
  std::vector<String> names;
  for (const TPropInfo* p : ClassInfoOf(Instance)->AllProps())
    if (IsStoredProp(Instance, *p)) names.push_back(p->Name);
  return names;
}

bool Stores(TPersistent* Instance, const String& Name) {
  std::vector<String> names = StoredNames(Instance);
  return std::find(names.begin(), names.end(), Name) != names.end();
}

// The framed controls, each made on the form by one of these.
std::vector<std::pair<const char*, std::function<TWinControl*(TForm*)>>> FramedMakers() {
  return {{"edit", [](TForm* f) -> TWinControl* { return new TVkEdit(f); }},
          {"memo", [](TForm* f) -> TWinControl* { return new TVkMemo(f); }},
          {"list box", [](TForm* f) -> TWinControl* { return new TVkListBox(f); }}};
}

TEST_F(VkStored, FramedColourIsNotStoredWhileDisabledNorAFocusColourThatLooksLikeIt) {
  for (const auto& [kind, make] : FramedMakers()) {
    SCOPED_TRACE(kind);
    TWinControl* c = make(form);
    c->SetParent(form);
    c->SetColor(clYellow);
    EXPECT_TRUE(Stores(c, "Color"));
    EXPECT_FALSE(Stores(c, "FocusColor")) << "a focus colour that followed Color";
    c->SetEnabled(false);
    EXPECT_EQ(c->Color(), clBtnFace) << "disabled shows DisabledColor";
    EXPECT_FALSE(Stores(c, "Color")) << "the disabled colour is not the control's own";
    c->SetEnabled(true);
    EXPECT_TRUE(Stores(c, "Color"));

    SetOrdProp(c, "FocusColor", clAqua);
    EXPECT_TRUE(Stores(c, "FocusColor"));
    // Equal by RGB though one is a system colour and the other its value.
    c->SetColor(clWindow);
    SetOrdProp(c, "FocusColor", ColorToRGB(clWindow));
    EXPECT_FALSE(Stores(c, "FocusColor"));
  }
}

TEST_F(VkStored, FramedPropertiesAControllerSuppliesAreNotStored) {
  const std::vector<std::pair<String, TVkFrameControllerProperty>> set = {
      {"DisabledColor", fcpDisabledColor}, {"FrameColor", fcpFrameColor},     {"FrameHotColor", fcpFrameHotColor},
      {"FrameHotTrack", fcpFrameHotTrack}, {"FrameHotStyle", fcpFrameHotStyle}, {"FrameSides", fcpFrameSides},
      {"FrameStyle", fcpFrameStyle},       {"FrameVisible", fcpFrameVisible}, {"FramingPreference", fcpFramingPreference},
      {"Color", fcpColor},                 {"FocusColor", fcpFocusColor}};
  // Values of its own, away from every default.
  const auto dress = [](TWinControl* c) {
    SetOrdProp(c, "DisabledColor", clGray);
    SetOrdProp(c, "FrameColor", clRed);
    SetOrdProp(c, "FrameHotColor", clLime);
    SetOrdProp(c, "FrameHotTrack", 1);
    SetEnumProp(c, "FrameHotStyle", "fsLowered");
    SetSetProp(c, "FrameSides", "[sdTop]");
    SetEnumProp(c, "FrameStyle", "fsRaised");
    SetEnumProp(c, "FramingPreference", "fpCustomFraming");
    c->SetColor(clYellow);
    SetOrdProp(c, "FocusColor", clAqua);
  };
  auto* fc = new TVkFrameController(form);
  for (const auto& [kind, make] : FramedMakers()) {
    SCOPED_TRACE(kind);
    TWinControl* c = make(form);
    c->SetParent(form);
    dress(c);
    for (const auto& [name, property] : set) EXPECT_TRUE(Stores(c, name)) << name << " without a controller";

    SetOrdProp(c, "FrameControllerNotifications", FrameControllerBit(fcpFrameColor) | FrameControllerBit(fcpColor));
    SetComponentProp(c, "FrameController", fc);
    dress(c);  // over what the controller pushed
    for (const auto& [name, property] : set) {
      bool accepted = property == fcpFrameColor || property == fcpColor;
      EXPECT_EQ(Stores(c, name), !accepted) << name << " with a controller " << (accepted ? "it accepts" : "it ignores");
    }
    EXPECT_TRUE(Stores(c, "FrameController"));
    EXPECT_TRUE(Stores(c, "FrameControllerNotifications"));

    SetOrdProp(c, "FrameControllerNotifications", kAllFrameControllerNotifications);
    for (const auto& [name, property] : set) EXPECT_FALSE(Stores(c, name)) << name << " supplied by the controller";
    if (GetPropInfo(c, "ReadOnlyColor")) {
      SetOrdProp(c, "ReadOnlyColor", clCream);
      SetOrdProp(c, "ReadOnlyColorOnFocus", 1);
      EXPECT_FALSE(Stores(c, "ReadOnlyColor"));
      EXPECT_FALSE(Stores(c, "ReadOnlyColorOnFocus"));
      SetOrdProp(c, "FrameControllerNotifications", 0);
      EXPECT_TRUE(Stores(c, "ReadOnlyColor"));
      EXPECT_TRUE(Stores(c, "ReadOnlyColorOnFocus"));
    }
    SetComponentProp(c, "FrameController", nullptr);
    EXPECT_TRUE(Stores(c, "FrameColor")) << "stored again once the controller is gone";
  }
}

TEST_F(VkStored, BitmapButtonStoresKindValuesOnlyForACustomKindAndACaptionOfItsOwn) {
  const std::vector<String> kindValues = {"Cancel", "Default", "Glyph", "ModalResult", "NumGlyphs"};
  auto* b = new TVkBitBtn(form);
  b->SetParent(form);
  b->SetKind(bkYes);
  for (const String& name : kindValues) EXPECT_FALSE(Stores(b, name)) << name << " of a stock kind";
  EXPECT_FALSE(Stores(b, "Caption")) << "the kind's own caption";
  EXPECT_TRUE(Stores(b, "Kind"));
  b->SetCaption("&Yes, print");
  EXPECT_TRUE(Stores(b, "Caption"));
  b->SetCaption("&yes");
  EXPECT_TRUE(Stores(b, "Caption")) << "the comparison minds case";

  // A changed result makes the kind custom: everything it set is stored.
  b->SetModalResult(7);
  for (const String& name : {String("Default"), String("Glyph"), String("ModalResult"), String("NumGlyphs")})
    EXPECT_TRUE(Stores(b, name)) << name << " of a custom kind";
  EXPECT_FALSE(Stores(b, "Cancel")) << "still at its default";
  EXPECT_FALSE(Stores(b, "Kind"));

  auto* plain = new TVkBitBtn(form);
  plain->SetCaption("Save");
  plain->SetCancel(true);
  EXPECT_TRUE(Stores(plain, "Caption"));
  EXPECT_TRUE(Stores(plain, "Cancel"));
}

}  // namespace
