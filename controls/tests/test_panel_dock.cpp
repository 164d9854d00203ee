// Docking into a panel: the caption bars over the docked controls, where
// the controls go, the bars' colours by the focus, the turned bars of a
// panel at the top, the plain grabber without captions, and the panel's
// window procedure while the dock manager lives; the close glyph and the
// bars taking the mouse, and a strip's controls side by side; floating
// windows dragged back by their own caption bars, with the outline of
// where the drag would land.
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "class_library/components/FormResource.h"
#include "class_library/visual/Forms.h"
#include "class_library/visual/StdCtrls.h"
#include "class_library/visual/tests/Probes.h"
#include "class_library/visual/tests/VisualTest.h"
#include "controls/VkPanel.h"
#include "controls/VkPanelDock.h"
#include "controls/tests/VkControlTest.h"

namespace {

using namespace vistest;
using PanelDock = FormTest;

class TOpenPanel : public TVkPanel {
public:
  explicit TOpenPanel(TComponent* AOwner) : TVkPanel(AOwner) {}
  using TVkPanel::CreateDockManager;
};

// A dock-site panel on Parent at (0, 0, Width, Height), without a border
// unless Bordered.
template <class Panel = TVkPanel>
Panel* DockPanel(TWinControl* Parent, int Width, int Height, bool Bordered = false) {
  auto* panel = new Panel(Parent);
  panel->SetParent(Parent);
  panel->PlaceBounds(0, 0, Width, Height);
  if (!Bordered) panel->SetBorderOuter(fsNone);
  panel->SetDockSite(true);
  return panel;
}

TProbeWindow* DockedProbe(TWinControl* Site, const String& Text, TColor Fill) {
  auto* probe = new TProbeWindow(Site->Owner(), Fill);
  probe->SetParent(Site->Parent());
  probe->SetDragKind(dkDock);
  probe->SetText(Text);
  EXPECT_TRUE(probe->ManualDock(Site));
  return probe;
}

// The pixels of R (form client coordinates) that have Colour: how many,
// and the box around them.
struct Found {
  int count = 0;
  TRect box{1 << 20, 1 << 20, -1, -1};
};
Found Pixels(const Picture& P, TRect R, std::uint32_t Colour) {
  Found f;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (P.At(x, y) == Colour) {
        ++f.count;
        f.box = TRect{std::min(f.box.Left, x), std::min(f.box.Top, y), std::max(f.box.Right, x + 1),
                      std::max(f.box.Bottom, y + 1)};
      }
  return f;
}

TEST_F(PanelDock, OneManagerWhoseControlsSitBelowOrBesideTheirBars) {
  form->PlaceBounds(100, 100, 300, 200);
  auto* panel = new TOpenPanel(form);
  panel->SetParent(form);
  panel->PlaceBounds(0, 0, 150, 200);
  EXPECT_EQ(panel->CreateDockManager(), nullptr) << "no dock site, no manager";
  EXPECT_TRUE(panel->UseDockManager());
  panel->SetDockSite(true);
  TDockTree* manager = panel->DockManager();
  ASSERT_NE(dynamic_cast<TVkPanelDockManager*>(manager), nullptr);
  EXPECT_EQ(panel->CreateDockManager(), manager);
  EXPECT_EQ(panel->CreateDockManager(), manager) << "asked again, the same manager";
  EXPECT_TRUE(panel->DoubleBuffered());

  auto* client = DockedProbe(panel, "Orders", clRed);
  EXPECT_EQ(client->HostDockSite(), panel);
  // The raised outer border takes 2 pixels on each side, the bar 14 more at the top.
  EXPECT_EQ(client->BoundsRect(), (TRect{2, 2 + 14, 148, 198}));
  auto* second = DockedProbe(panel, "Labels", clLime);
  EXPECT_EQ(client->BoundsRect(), (TRect{2, 16, 148, 100}));
  EXPECT_EQ(second->BoundsRect(), (TRect{2, 100 + 14, 148, 198}));

  // A strip at the top has its bars on the left of the controls, which
  // share its width.
  panel->SetAlign(alTop);
  panel->SetHeight(60);
  EXPECT_EQ(client->Left(), 2 + 14);
  EXPECT_EQ(client->Top(), 2);
  int middle = 2 + (panel->Width() - 4) / 2;
  EXPECT_EQ(client->Left() + client->Width(), middle);
  EXPECT_EQ(second->Left(), middle + 14);
  EXPECT_EQ(second->Left() + second->Width(), panel->Width() - 2);

  // Children aligned on a dock site lose the borders once, as elsewhere.
  auto* aligned = new TProbeGraphic(panel);
  aligned->SetParent(panel);
  aligned->SetAlign(alLeft);
  EXPECT_EQ(aligned->Left(), 2);
  EXPECT_EQ(aligned->Top(), 2);
}

TEST_F(PanelDock, CaptionBarsShowWhoHasTheFocus) {
  form->PlaceBounds(100, 100, 300, 200);
  auto* panel = DockPanel(form, 160, 200);
  auto* first = DockedProbe(panel, "Orders", clRed);
  auto* second = DockedProbe(panel, "Labels", clLime);
  form->Show();
  Pump();
  first->SetFocus();
  Pump();
  Picture p(form->Handle());
  SaveShot(form, "vk_panel_docked");
  // Bars at the top of each half: (0, 0)-(160, 14) and (0, 100)-(160, 114).
  EXPECT_EQ(p.At(80, 1), Rgb(clActiveCaption)) << "the focused control's bar is active";
  EXPECT_EQ(p.At(80, 101), Rgb(clInactiveCaption));
  Found text = Pixels(p, TRect{0, 0, 80, 14}, Rgb(clCaptionText));
  EXPECT_GT(text.count, 10) << "the caption is written on the bar";
  EXPECT_GE(text.box.Left, 2);
  Found glyph = Pixels(p, TRect{145, 1, 158, 12}, Rgb(clCaptionText));
  EXPECT_GT(glyph.count, 6) << "a close glyph in its box at the right";
  EXPECT_GT(Pixels(p, TRect{0, 100, 80, 114}, Rgb(clInactiveCaptionText)).count, 10);
  EXPECT_EQ(p.At(80, 50), Rgb(clRed)) << "the control below its bar";

  // The focus moves on by the keyboard, and the bars follow.
  gui::test::KeyPress(gui::VK_TAB);
  Pump();
  ASSERT_TRUE(second->Focused());
  Picture q(form->Handle());
  EXPECT_EQ(q.At(80, 1), Rgb(clInactiveCaption));
  EXPECT_EQ(q.At(80, 101), Rgb(clActiveCaption));

  // A docked form never has the focus itself: its bar is active while one
  // of its controls has it.
  auto* docked = new TForm(form);
  docked->SetBorderStyle(bsNone);
  docked->SetCaption("Settings");
  docked->SetDragKind(dkDock);
  docked->SetVisible(true);
  auto* inside = new TProbeWindow(docked, clBlue);
  inside->SetParent(docked);
  inside->SetAlign(alClient);
  ASSERT_TRUE(docked->ManualDock(panel));
  EXPECT_EQ(docked->Parent(), panel);
  Pump();
  inside->SetFocus();
  Pump();
  Picture r(form->Handle());
  SaveShot(form, "vk_panel_docked_form");
  TRect zone = panel->DockManager()->ZoneOf(docked);
  EXPECT_EQ(r.At(80, zone.Top + 1), Rgb(clActiveCaption));
  EXPECT_EQ(r.At(80, zone.Top + 20), Rgb(clBlue)) << "the docked form's control under its bar";
  EXPECT_EQ(r.At(80, 1), Rgb(clInactiveCaption));
  TRect bar{2, zone.Top, 140, zone.Top + 14};
  int before = Pixels(r, bar, Rgb(clCaptionText)).count;
  docked->SetCaption("Kitchen printer settings");
  Pump();
  EXPECT_GT(Pixels(Picture(form->Handle()), bar, Rgb(clCaptionText)).count, before) << "a new caption shows on the bar";

  // A control without a window of its own always shows the active bar.
  auto* graphic = new TProbeGraphic(form);
  graphic->SetParent(form);
  graphic->SetDragKind(dkDock);
  graphic->SetText("Note");
  ASSERT_TRUE(graphic->ManualDock(panel));
  Pump();
  Picture s(form->Handle());
  EXPECT_EQ(s.At(80, panel->DockManager()->ZoneOf(graphic).Top + 1), Rgb(clActiveCaption));
}

TEST_F(PanelDock, PanelAtTheTopTurnsItsCaptionsUpwards) {
  form->PlaceBounds(100, 100, 300, 200);
  auto* panel = DockPanel(form, 300, 90);
  panel->SetAlign(alTop);
  auto* client = DockedProbe(panel, "Orders", clRed);
  EXPECT_EQ(client->BoundsRect(), (TRect{14, 0, 300, 90}));
  form->Show();
  Pump();
  Picture p(form->Handle());
  SaveShot(form, "vk_panel_docked_top");
  EXPECT_EQ(p.At(1, 45), Rgb(clActiveCaption)) << "the only control took the focus";
  Found text = Pixels(p, TRect{0, 13, 14, 90}, Rgb(clCaptionText));
  ASSERT_GT(text.count, 10);
  EXPECT_GT(text.box.Height(), 2 * text.box.Width()) << "the text runs up the bar";
  EXPECT_LE(text.box.Right, 12 + 1) << "on a baseline 2 pixels in from the bar's edge";
  EXPECT_LE(text.box.Bottom, 90 - 3 + 3) << "starting near the bottom";
  Found glyph = Pixels(p, TRect{1, 1, 12, 12}, Rgb(clCaptionText));
  EXPECT_GT(glyph.count, 6) << "the close glyph at the top of the bar";
  EXPECT_EQ(p.At(40, 45), Rgb(clRed));

  // Without the focus the bar is inactive, but the turned text stays in
  // the caption text colour.
  auto* other = new TProbeWindow(form, clLime);
  other->SetParent(form);
  other->PlaceBounds(0, 100, 50, 50);
  other->SetFocus();
  Pump();
  Picture q(form->Handle());
  EXPECT_EQ(q.At(1, 45), Rgb(clInactiveCaption));
  EXPECT_EQ(Pixels(q, TRect{0, 13, 14, 90}, Rgb(clCaptionText)).count, text.count);
}

TEST_F(PanelDock, WithoutCaptionsThePlainGrabberIsDrawn) {
  form->PlaceBounds(100, 100, 300, 200);
  auto* panel = DockPanel(form, 160, 200);
  panel->SetShowDockClientCaptions(false);
  auto* client = DockedProbe(panel, "Orders", clRed);
  EXPECT_EQ(client->Top(), 14) << "the place stays that of the caption bar";
  form->Show();
  client->SetFocus();
  Pump();
  Picture p(form->Handle());
  EXPECT_EQ(Pixels(p, TRect{0, 0, 160, 14}, Rgb(clActiveCaption)).count, 0);
  EXPECT_EQ(p.At(80, 3), Rgb(clBtnHighlight)) << "the grabber's raised lines";
  EXPECT_EQ(p.At(80, 5), Rgb(clBtnShadow));
}

TEST_F(PanelDock, TheWindowProcedureIsHookedWhileTheManagerLives) {
  auto* panel = new TVkPanel(form);
  panel->SetParent(form);
  panel->PlaceBounds(0, 0, 150, 150);
  int paints = 0;
  panel->OnPaint = [&](TObject*) { ++paints; };
  form->Show();
  Pump();
  const std::type_info& plain = panel->WindowProc.target_type();
  panel->SetDockSite(true);
  EXPECT_NE(panel->WindowProc.target_type(), plain);
  Pump();
  paints = 0;
  panel->Perform(gui::WM_COMMAND, 0, 0);
  Pump();
  EXPECT_GT(paints, 0) << "a command repaints the panel and its bars";

  // Undocked and no dock site any more: the manager goes and the previous
  // procedure is back.
  auto* client = DockedProbe(panel, "Orders", clRed);
  ASSERT_TRUE(client->ManualDock(nullptr));
  panel->SetDockSite(false);
  EXPECT_EQ(panel->DockManager(), nullptr);
  EXPECT_EQ(panel->WindowProc.target_type(), plain);
  Pump();
  paints = 0;
  panel->Perform(gui::WM_COMMAND, 0, 0);
  Pump();
  EXPECT_EQ(paints, 0);

  // A procedure put over the hook outlives the manager and still works.
  panel->SetDockSite(true);
  int seen = 0;
  panel->WindowProc = [&seen, previous = panel->WindowProc](TMessage& m) {
    if (m.Msg == gui::WM_COMMAND) ++seen;
    previous(m);
  };
  panel->SetDockSite(false);
  EXPECT_EQ(panel->DockManager(), nullptr);
  panel->Perform(gui::WM_COMMAND, 0, 0);
  EXPECT_EQ(seen, 1);
}

TEST_F(PanelDock, AFormOnTheScreenDocksAndFloatsWithItsControlsIntact) {
  form->PlaceBounds(100, 100, 300, 200);
  auto* panel = DockPanel(form, 160, 200, true);
  form->Show();
  auto* tool = new TForm(form);
  tool->SetBorderStyle(bsSizeToolWin);
  tool->SetCaption("Tools");
  tool->SetDragKind(dkDock);
  tool->PlaceBounds(400, 100, 150, 120);
  auto* list = new TListBox(tool);
  list->SetParent(tool);
  list->PlaceBounds(4, 4, 100, 60);
  list->Items()->Add("Soup");
  list->Items()->Add("Trout");
  auto* button = new TButton(tool);
  button->SetParent(tool);
  button->PlaceBounds(4, 70, 80, 24);
  button->SetCaption("Reprint");
  tool->Show();
  Pump();
  gui::HWND floating = tool->Handle();
  ASSERT_TRUE(tool->ManualDock(panel));
  Pump();
  EXPECT_NE(tool->Handle(), floating) << "made again as the panel's child window";
  EXPECT_EQ(gui::GetParent(tool->Handle()), panel->Handle());
  EXPECT_EQ(tool->BoundsRect(), (TRect{2, 16, 158, 198}));
  EXPECT_EQ(list->Items()->Count(), 2) << "the list keeps its items through the new window";
  EXPECT_EQ(list->Items()->Strings(1), "Trout");
  EXPECT_EQ(button->Caption(), "Reprint");
  Picture p(form->Handle());
  EXPECT_EQ(p.At(10, 25), Rgb(clWindow)) << "the docked form's list shows in the panel";

  ASSERT_TRUE(tool->ManualDock(nullptr));
  Pump();
  EXPECT_EQ(tool->Parent(), nullptr);
  EXPECT_TRUE(tool->Floating());
  EXPECT_EQ(panel->DockClientCount(), 0);
  EXPECT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(button->Caption(), "Reprint");
  EXPECT_TRUE(gui::IsWindowVisible(tool->Handle()));
}

TEST_F(PanelDock, FreeingASiteWithDockedControlsOrAControlInOneIsClean) {
  auto* panel = DockPanel(form, 185, 150, true);
  form->Show();
  auto* client = DockedProbe(panel, "Orders", clRed);
  auto* other = DockedProbe(panel, "Labels", clLime);
  Pump();
  delete other;
  EXPECT_EQ(panel->DockClientCount(), 1);
  EXPECT_EQ(panel->DockManager()->Controls().size(), 1u);
  Pump();
  (void)client;
  delete panel;  // with its docked child
  Pump();
}

TEST_F(PanelDock, APanelReadAsADockSiteHasItsManager) {
  const char* text =
      "object Holder: TForm\n"
      "  object Site: TVkPanel\n"
      "    DockSite = True\n"
      "    ShowDockClientCaptions = False\n"
      "  end\n"
      "  object Tool: TVkPanel\n"
      "    DragKind = dkDock\n"
      "  end\n"
      "end\n";
  auto* loaded = new TForm(nullptr);
  ReadComponentResource(loaded, text);
  auto* site = dynamic_cast<TVkPanel*>(loaded->FindComponent("Site"));
  ASSERT_NE(site, nullptr);
  EXPECT_FALSE(site->ShowDockClientCaptions());
  EXPECT_NE(dynamic_cast<TVkPanelDockManager*>(site->DockManager()), nullptr);
  auto* tool = dynamic_cast<TVkPanel*>(loaded->FindComponent("Tool"));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->DragKind(), dkDock);
  EXPECT_TRUE(tool->ManualDock(site));
  delete loaded;
}

TEST_F(PanelDock, AStripShowsItsControlsSideBySideEachRightOfItsBar) {
  form->PlaceBounds(100, 100, 300, 200);
  auto* panel = DockPanel(form, 300, 90);
  panel->SetAlign(alTop);
  auto* orders = DockedProbe(panel, "Orders", clRed);
  auto* labels = DockedProbe(panel, "Labels", clLime);
  EXPECT_EQ(orders->BoundsRect(), (TRect{14, 0, 150, 90}));
  EXPECT_EQ(labels->BoundsRect(), (TRect{150 + 14, 0, 300, 90}));
  form->Show();
  Pump();
  orders->SetFocus();
  Pump();
  Picture p(form->Handle());
  SaveShot(form, "vk_panel_docked_strip");
  EXPECT_EQ(p.At(80, 45), Rgb(clRed));
  EXPECT_EQ(p.At(230, 45), Rgb(clLime)) << "the second control beside the first";
  EXPECT_EQ(p.At(1, 45), Rgb(clActiveCaption));
  EXPECT_EQ(p.At(151, 45), Rgb(clInactiveCaption)) << "a bar of its own at the second's left";
  Found text = Pixels(p, TRect{150, 13, 164, 90}, Rgb(clCaptionText));
  ASSERT_GT(text.count, 10) << "its caption turned upwards";
  EXPECT_GT(text.box.Height(), 2 * text.box.Width());
  EXPECT_GT(Pixels(p, TRect{151, 1, 162, 12}, Rgb(clCaptionText)).count, 6) << "and its close glyph at the top";
}

TEST_F(PanelDock, TheCloseGlyphClosesTheDockedControl) {
  form->PlaceBounds(100, 100, 300, 200);
  auto* panel = DockPanel(form, 160, 200);
  auto* orders = DockedProbe(panel, "Orders", clRed);
  auto* labels = DockedProbe(panel, "Labels", clLime);
  form->Show();
  Pump();
  LRESULT hit = gui::HTNOWHERE;
  EXPECT_EQ(panel->DockManager()->HitTest(TPoint{151, 6}, hit), orders);
  EXPECT_EQ(hit, gui::HTCLOSE);
  EXPECT_EQ(panel->DockManager()->HitTest(TPoint{60, 106}, hit), labels);
  EXPECT_EQ(hit, gui::HTCAPTION);
  gui::test::MouseDown(panel->ClientToScreen(TPoint{151, 6}));
  Pump();
  EXPECT_FALSE(orders->Visible()) << "the close glyph hides the control";
  EXPECT_EQ(orders->HostDockSite(), panel) << "hidden, it stays docked";
  EXPECT_EQ(labels->BoundsRect(), (TRect{0, 14, 160, 200})) << "the other one takes the panel";
  gui::test::MouseUp(panel->ClientToScreen(TPoint{151, 6}));
  Pump();
  Picture p(form->Handle());
  SaveShot(form, "vk_panel_glyph_closed");
  EXPECT_EQ(p.At(80, 50), Rgb(clLime));

  // A docked form is asked to close, and may say no.
  auto* docked = new TForm(form);
  docked->SetBorderStyle(bsNone);
  docked->SetCaption("Settings");
  docked->SetDragKind(dkDock);
  docked->SetVisible(true);
  bool mayClose = false;
  docked->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = mayClose; };
  ASSERT_TRUE(docked->ManualDock(panel));
  Pump();
  TRect zone = panel->DockManager()->ZoneOf(docked);
  TPoint glyph = panel->ClientToScreen(TPoint{zone.Right - 8, zone.Top + 6});
  gui::test::Click(glyph);
  Pump();
  EXPECT_TRUE(docked->Visible());
  mayClose = true;
  gui::test::Click(glyph);
  Pump();
  EXPECT_FALSE(docked->Visible());
  EXPECT_EQ(labels->BoundsRect(), (TRect{0, 14, 160, 200}));

  // In a strip the glyph is at the top of the bar on the left.
  panel->SetAlign(alTop);
  panel->SetHeight(90);
  orders->Show();
  Pump();
  zone = panel->DockManager()->ZoneOf(labels);
  gui::test::Click(panel->ClientToScreen(TPoint{zone.Left + 6, zone.Top + 6}));
  Pump();
  EXPECT_FALSE(labels->Visible());
  EXPECT_TRUE(orders->Visible());

  // Without captions there is no glyph: the plain grabber only drags.
  panel->SetShowDockClientCaptions(false);
  gui::test::Click(panel->ClientToScreen(TPoint{6, 6}));
  Pump();
  EXPECT_TRUE(orders->Visible());
  EXPECT_EQ(orders->HostDockSite(), panel);
}

// A shown form "Tools" that docks, filled by a blue control (Inside).
TForm* DockingForm(TForm* Owner, TFormBorderStyle Style, TProbeWindow*& Inside) {
  auto* tool = new TForm(Owner);
  tool->SetBorderStyle(Style);
  tool->SetCaption("Tools");
  tool->SetDragKind(dkDock);
  tool->SetVisible(true);
  Inside = new TProbeWindow(tool, clBlue);
  Inside->SetParent(tool);
  Inside->SetAlign(alClient);
  return tool;
}

// The outline a dock drag shows: the visible top-level window that is no
// control of ours; none when nothing shows.
gui::HWND Outline() {
  for (gui::HWND top : gui::GetChildren(gui::HWND{}))
    if (gui::IsWindowVisible(top) && !TWinControl::FindControl(top)) return top;
  return gui::HWND{};
}

TRect OutlineRect() {
  gui::Rect r;
  gui::HWND outline = Outline();
  if (gui::IsNull(outline) || !gui::GetWindowRect(outline, r)) return TRect{};
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

TRect ScreenRect(TWinControl* Control, TRect R) {
  TPoint a = Control->ClientToScreen(TPoint{R.Left, R.Top});
  return Bounds(a.X, a.Y, R.Width(), R.Height());
}

// Presses at From, moves past the drag threshold and on to To; the
// button stays down.
void DragTo(TPoint From, TPoint To) {
  gui::test::MouseDown(From);
  gui::test::MouseMove(TPoint{From.X + 10, From.Y + 10}, 1);
  gui::test::MouseMove(To, 1);
  Pump();
}

void Drop(TPoint At) {
  gui::test::MouseUp(At);
  Pump();
}

// A whole drag: pressed at From, dropped at To.
void DragAndDrop(TPoint From, TPoint To) {
  DragTo(From, To);
  Drop(To);
}

TEST_F(PanelDock, DraggingACaptionBarUndocksTheControl) {
  form->PlaceBounds(100, 100, 320, 200);
  auto* left = DockPanel(form, 150, 200);
  auto* right = DockPanel(form, 150, 200);
  right->SetLeft(170);
  auto* orders = DockedProbe(left, "Orders", clRed);
  TProbeWindow* inside = nullptr;
  TForm* tool = DockingForm(form, bsNone, inside);
  ASSERT_TRUE(tool->ManualDock(left));
  form->Show();
  Pump();

  // The bar, not its close glyph, carries the control into the other panel.
  DragAndDrop(left->ClientToScreen(TPoint{40, 6}), right->ClientToScreen(TPoint{75, 100}));
  EXPECT_EQ(orders->HostDockSite(), right);
  EXPECT_TRUE(orders->Visible());
  EXPECT_EQ(orders->BoundsRect(), (TRect{0, 14, 150, 200}));
  EXPECT_EQ(left->DockClientCount(), 1);
  EXPECT_EQ(tool->BoundsRect(), (TRect{0, 14, 150, 200})) << "the one left behind takes the panel";
  Picture p(form->Handle());
  SaveShot(form, "vk_panel_bar_dragged");
  EXPECT_EQ(p.At(170 + 75, 100), Rgb(clRed));
  EXPECT_EQ(p.At(170 + 75, 1), Rgb(clInactiveCaption)) << "under a caption bar of the new panel";

  // The docked form dragged out over nothing that docks floats as a form of
  // its own, its control with it.
  DragAndDrop(left->ClientToScreen(TPoint{40, 6}), TPoint{900, 600});
  EXPECT_EQ(tool->Parent(), nullptr);
  EXPECT_TRUE(tool->Floating());
  EXPECT_EQ(tool->Left(), 900);
  EXPECT_TRUE(gui::IsWindowVisible(tool->Handle()));
  EXPECT_EQ(inside->Parent(), tool);
  EXPECT_EQ(left->DockClientCount(), 0);
}

TEST_F(PanelDock, AFloatingFormIsDraggedBackOntoASiteByItsOwnCaption) {
  form->PlaceBounds(100, 100, 320, 200);
  auto* left = DockPanel(form, 150, 200);
  auto* orders = DockedProbe(left, "Orders", clRed);
  TProbeWindow* inside = nullptr;
  TForm* tool = DockingForm(form, bsSizeable, inside);
  ASSERT_TRUE(tool->ManualDock(left));
  form->Show();
  Pump();

  // Dragged out by its bar in the panel, it floats with a caption bar of
  // its own above its control, inside a frame that sizes it.
  DragTo(left->ClientToScreen(TPoint{40, 110}), TPoint{700, 500});
  EXPECT_EQ(OutlineRect(), Bounds(700, 500, 150, 86)) << "where it will float, at its size";
  Drop(TPoint{700, 500});
  ASSERT_EQ(tool->Parent(), nullptr);
  EXPECT_TRUE(gui::IsNull(Outline())) << "the outline goes with the drag";
  TRect window = tool->BoundsRect();
  EXPECT_EQ(window.Left, 700);
  TPoint client = tool->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(client.Y - window.Top, 3 + kDockCaptionHeight);
  EXPECT_EQ(client.X - window.Left, 3);
  Picture floating(tool->Handle());
  EXPECT_EQ(inside->BoundsRect(), tool->ClientRect()) << "its control fills what the frame and bar leave";
  EXPECT_EQ(floating.At(60, 1 + kDockCaptionHeight / 2), Rgb(clActiveCaption)) << "the bar of the active window";
  EXPECT_GT(Pixels(floating, TRect{1, 1, 60, 1 + kDockCaptionHeight}, Rgb(clCaptionText)).count, 10)
      << "its caption written on it";
  EXPECT_EQ(floating.At(60, 1 + kDockCaptionHeight + 20), Rgb(clBlue)) << "its control below the bar";
  if (const char* dir = std::getenv("TW_CONTROLS_PNG"))
    gui::test::SaveWindowPng(tool->Handle(), std::string(dir) + "/vk_panel_floating_caption.png");

  // Its frame sizes it, as the desktop's did.
  TPoint edge{window.Right - 1, window.Top + 50};
  gui::test::MouseDown(edge);
  gui::test::MouseMove(TPoint{edge.X + 30, edge.Y}, 1);
  gui::test::MouseUp(TPoint{edge.X + 30, edge.Y});
  Pump();
  EXPECT_EQ(tool->BoundsRect(), (TRect{window.Left, window.Top, window.Right + 30, window.Bottom}));
  EXPECT_EQ(inside->Width(), tool->ClientWidth());
  window = tool->BoundsRect();

  // Its caption dragged where no site takes it moves the window, held
  // where the pointer took it.
  TPoint hold{window.Left + 40, window.Top + 8};
  DragTo(hold, TPoint{hold.X + 100, hold.Y + 50});
  EXPECT_EQ(OutlineRect(), Bounds(window.Left + 100, window.Top + 50, window.Width(), window.Height()));
  EXPECT_EQ(tool->Left(), window.Left) << "the window waits for the drop";
  Drop(TPoint{hold.X + 100, hold.Y + 50});
  EXPECT_EQ(tool->Parent(), nullptr);
  EXPECT_EQ(tool->Left(), window.Left + 100);
  EXPECT_EQ(tool->Top(), window.Top + 50);

  // Over the panel the outline shows the zone it would take below the
  // control docked there; dropped, it docks there.
  hold = TPoint{tool->Left() + 40, tool->Top() + 8};
  DragTo(hold, left->ClientToScreen(TPoint{75, 60}));
  EXPECT_EQ(OutlineRect(), ScreenRect(left, TRect{0, 100, 150, 200}));
  Picture ring(Outline());
  EXPECT_EQ(ring.At(0, 0), Rgb(clBlack));
  EXPECT_EQ(ring.At(1, 50), Rgb(clHighlight));
  if (const char* dir = std::getenv("TW_CONTROLS_PNG"))
    gui::test::SaveWindowPng(Outline(), std::string(dir) + "/vk_panel_drag_outline.png");
  EXPECT_EQ(tool->Parent(), nullptr) << "still floating while the button is down";
  Drop(left->ClientToScreen(TPoint{75, 60}));
  EXPECT_EQ(tool->HostDockSite(), left);
  EXPECT_EQ(tool->Parent(), left);
  EXPECT_EQ(tool->BoundsRect(), (TRect{0, 114, 150, 200}));
  EXPECT_EQ(orders->BoundsRect(), (TRect{0, 14, 150, 100}));
  EXPECT_TRUE(gui::IsNull(Outline()));
  EXPECT_EQ(inside->Parent(), tool);
  Picture docked(form->Handle());
  EXPECT_EQ(docked.At(75, 150), Rgb(clBlue));
  EXPECT_EQ(docked.At(75, 101), Rgb(clInactiveCaption)) << "under a caption bar of the panel";

  // A click on the caption that moves less than the threshold leaves the
  // window where it is.
  DragAndDrop(left->ClientToScreen(TPoint{40, 106}), TPoint{650, 450});
  ASSERT_EQ(tool->Parent(), nullptr);
  window = tool->BoundsRect();
  gui::test::Click(TPoint{window.Left + 40, window.Top + 8});
  Pump();
  EXPECT_EQ(tool->BoundsRect(), window);
  EXPECT_EQ(tool->Parent(), nullptr);

  // The close button at the bar's right end closes the form, as the
  // desktop's title did.
  Picture bar(tool->Handle());
  TRect glyph{window.Width() - 3 - 16, 5, window.Width() - 5, 17};
  EXPECT_GT(Pixels(bar, glyph, Rgb(clBtnFace)).count, 20) << "a close button on the bar";
  EXPECT_GE(Pixels(bar, glyph, Rgb(clBlack)).count, 20) << "with its cross";
  gui::test::Click(TPoint{window.Right - 10, window.Top + 10});
  Pump();
  EXPECT_FALSE(tool->Visible());
}

TEST_F(PanelDock, AControlFloatingInAFormOfItsOwnIsDraggedBackByThatFormsCaption) {
  form->PlaceBounds(100, 100, 320, 200);
  auto* left = DockPanel(form, 150, 200);
  auto* right = DockPanel(form, 150, 200);
  right->SetLeft(170);
  auto* orders = DockedProbe(left, "Orders", clRed);
  form->Show();
  Pump();
  int forms = Screen()->FormCount();
  DragAndDrop(left->ClientToScreen(TPoint{40, 6}), TPoint{700, 500});
  auto* host = dynamic_cast<TCustomDockForm*>(orders->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->Caption(), "Orders");
  EXPECT_EQ(orders->Height(), 186) << "its size kept below the bar";
  Picture floating(host->Handle());
  EXPECT_GT(Pixels(floating, TRect{1, 1, 60, 1 + kDockCaptionHeight}, Rgb(clCaptionText)).count, 10);
  EXPECT_EQ(floating.At(40, 1 + kDockCaptionHeight + 10), Rgb(clRed));

  TRect window = host->BoundsRect();
  DragTo(TPoint{window.Left + 30, window.Top + 6}, right->ClientToScreen(TPoint{75, 100}));
  EXPECT_EQ(OutlineRect(), ScreenRect(right, TRect{0, 0, 150, 200})) << "the empty panel, all of it";
  Drop(right->ClientToScreen(TPoint{75, 100}));
  EXPECT_EQ(orders->HostDockSite(), right);
  EXPECT_EQ(orders->BoundsRect(), (TRect{0, 14, 150, 200}));
  Pump();
  EXPECT_EQ(Screen()->FormCount(), forms) << "the small form went";
}

}  // namespace
