// Docking: the control's and the site's side, the dock manager and the
// floating form.
#include "class_library/visual/Docking.h"

#include <algorithm>

#include "class_library/visual/VisualApplication.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Window.h"

// ---- The docked control ------------------------------------------------------------

bool TControl::Floating() const {
  if (!hostDockSite_) return dynamic_cast<const TCustomForm*>(this) == nullptr || !parent_;
  return dynamic_cast<TCustomDockForm*>(hostDockSite_) != nullptr;
}

void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  TWinControl* old = hostDockSite_;
  if (old != NewDockSite && old) {
    hostDockSite_ = nullptr;
    old->ForgetDockClient(this);
  }
  if (!NewDockSite) {
    // Floating on its own: a form without a parent.
    SetParent(nullptr);
    PlaceBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    return;
  }
  PlaceBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  if (old != NewDockSite) {
    hostDockSite_ = NewDockSite;
    NewDockSite->dockClients_.push_back(this);
    NewDockSite->AddDockedClient(this);
  }
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (!NewDockSite) {
    TRect r = BoundsRect();
    if (parent_) {
      TPoint at = parent_->ClientToScreen(TPoint{r.Left, r.Top});
      r = Bounds(at.X, at.Y, r.Width(), r.Height());
    }
    return ManualFloat(r);
  }
  if (NewDockSite == this || (dynamic_cast<TWinControl*>(this) &&
                              static_cast<TWinControl*>(this)->ContainsControl(NewDockSite)))
    return false;
  if (hostDockSite_ && hostDockSite_ != NewDockSite) {
    bool allow = true;
    if (hostDockSite_->OnUnDock) hostDockSite_->OnUnDock(hostDockSite_, this, NewDockSite, allow);
    if (!allow) return false;
    TUnDockClientRec undock{NewDockSite, this};
    hostDockSite_->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(&undock));
  }
  TDragDockObject source(this);
  source.DropAlign = ControlSide;
  source.DropOnControl = DropControl;
  source.DragTarget = NewDockSite;
  TRect client = NewDockSite->ClientRect();
  TPoint origin = NewDockSite->ClientToScreen(TPoint{0, 0});
  source.DockRect = Bounds(origin.X, origin.Y, client.Width(), client.Height());
  TDockClientRec rec{&source, TPoint{client.Width() / 2, client.Height() / 2}};
  NewDockSite->Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&rec));
  if (OnEndDock) OnEndDock(this, NewDockSite, rec.MousePos.X, rec.MousePos.Y);
  return hostDockSite_ == NewDockSite;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
  if (hostDockSite_) {
    bool allow = true;
    if (hostDockSite_->OnUnDock) hostDockSite_->OnUnDock(hostDockSite_, this, nullptr, allow);
    if (!allow) return false;
    TUnDockClientRec undock{nullptr, this};
    hostDockSite_->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(&undock));
  }
  if (auto* form = dynamic_cast<TCustomForm*>(this)) {
    bool shown = form->Visible();
    Dock(nullptr, ScreenPos);
    // Its child window went with the site: a form that showed there shows
    // in a window of its own now.
    if (shown)
      Perform(CM_VISIBLECHANGED, 1, 0);
    else
      form->Show();
  } else {
    // A control that is no form floats in a small form of its own.
    auto* host = new TCustomDockForm(nullptr);
    host->SetCaption(Text());
    // Its frame and caption bar are known once its window is made.
    host->PlaceBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
    host->HandleNeeded();
    host->SetClientWidth(ScreenPos.Width());
    host->SetClientHeight(ScreenPos.Height());
    host->PlaceBounds(ScreenPos.Left, ScreenPos.Top, host->Width(), host->Height());
    TRect inside = host->ClientRect();
    TDragDockObject source(this);
    source.DragTarget = host;
    TPoint origin = host->ClientToScreen(TPoint{0, 0});
    source.DockRect = Bounds(origin.X, origin.Y, inside.Width(), inside.Height());
    TDockClientRec rec{&source, TPoint{0, 0}};
    host->Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&rec));
    host->Show();
  }
  if (OnEndDock) OnEndDock(this, nullptr, 0, 0);
  return true;
}

void TControl::SendDockNotification(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!hostDockSite_ || dragKind_ != dkDock) return;
  TDockNotifyRec rec{Msg, WParam, LParam};
  hostDockSite_->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&rec));
}

// ---- The dock site ---------------------------------------------------------------------

void TWinControl::SetDockSite(bool Value) {
  if (dockSite_ == Value) return;
  dockSite_ = Value;
  UpdateDockManager();
}

void TWinControl::SetUseDockManager(bool Value) {
  if (useDockManager_ == Value) return;
  useDockManager_ = Value;
  UpdateDockManager();
}

void TWinControl::UpdateDockManager() {
  if (ComponentState().Contains(csLoading)) return;
  if (!dockSite_ || !useDockManager_) {
    if (dockManager_ && dockClients_.empty()) dockManager_.reset();
    return;
  }
  TDockTree* made = CreateDockManager();
  if (made != dockManager_.get()) dockManager_.reset(made);
  if (dockManager_) {
    for (TControl* c : dockClients_) dockManager_->InsertControl(c, alNone, nullptr);
    SetDoubleBuffered(true);
  }
}

void TWinControl::FinishLoading() {
  TControl::FinishLoading();
  UpdateDockManager();
}

TDockTree* TWinControl::CreateDockManager() {
  if (dockManager_) return dockManager_.get();
  return dockSite_ && useDockManager_ ? new TDockTree(this) : nullptr;
}

int TWinControl::DockClientCount() const { return static_cast<int>(dockClients_.size()); }

TControl* TWinControl::DockClients(int Index) const { return dockClients_.at(static_cast<std::size_t>(Index)); }

void TWinControl::AddDockedClient(TControl* Client) {
  TRect r = Client->BoundsRect();
  Client->SetParent(this);
  Client->PlaceBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TWinControl::RemoveDockedClient(TControl*) {}

void TWinControl::ForgetDockClient(TControl* Client) {
  auto it = std::find(dockClients_.begin(), dockClients_.end(), Client);
  if (it == dockClients_.end()) return;
  dockClients_.erase(it);
  if (dockManager_) dockManager_->RemoveControl(Client);
  if (!(ComponentState().Contains(csDestroying))) RemoveDockedClient(Client);
}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  TPoint origin = ClientToScreen(TPoint{0, 0});
  InfluenceRect = Bounds(origin.X - 10, origin.Y - 10, ClientWidth() + 20, ClientHeight() + 20);
  CanDock = true;
  if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::HandleDockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TPoint origin = ClientToScreen(TPoint{0, 0});
  Source->DockRect = Bounds(origin.X, origin.Y, ClientWidth(), ClientHeight());
  // A site that places its controls itself knows where this one would go.
  if (dockManager_ && useDockManager_)
    dockManager_->PositionDockRect(Source->Control, Source->DropOnControl, Source->DropAlign, Source->DockRect);
  NotifyDockOver(Source, X, Y, State, Accept);
}

void TWinControl::NotifyDockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::HandleDockDrop(TDragDockObject* Source, int X, int Y) {
  if (OnDockDrop) OnDockDrop(this, Source, X, Y);
}

void TWinControl::CMDockClient(TMessage& Message) {
  Message.Result = 0;
  auto* rec = reinterpret_cast<TDockClientRec*>(Message.LParam);
  if (!rec || !rec->DockSource || !rec->DockSource->Control) return;
  TDragDockObject* source = rec->DockSource;
  TPoint origin = ClientToScreen(TPoint{0, 0});
  TRect r = source->DockRect;
  gui::OffsetRect(r, -origin.X, -origin.Y);
  source->Control->Dock(this, r);
  if (dockManager_ && useDockManager_ && source->Control->HostDockSite() == this) {
    dockManager_->InsertControl(source->Control, source->DropAlign, source->DropOnControl);
    Invalidate();
  }
  HandleDockDrop(source, rec->MousePos.X, rec->MousePos.Y);
}

void TWinControl::CMUnDockClient(TMessage& Message) {
  Message.Result = 0;
  auto* rec = reinterpret_cast<TUnDockClientRec*>(Message.LParam);
  if (rec && rec->Client && dockManager_) {
    dockManager_->RemoveControl(rec->Client);
    Invalidate();
  }
}

void TWinControl::CMDockNotification(TMessage& Message) { Message.Result = 0; }

// ---- The dock manager ----------------------------------------------------------------

TDockTree::TDockTree(TWinControl* DockSite) : dockSite_(DockSite) {}

TDockTree::~TDockTree() = default;

namespace {

// Control joins the zones before or after DropCtl by the side, or last; a
// control already there keeps its zone.
void Insert(std::vector<TControl*>& Zones, TControl* Control, TAlign InsertAt, TControl* DropCtl) {
  if (std::find(Zones.begin(), Zones.end(), Control) != Zones.end()) return;
  auto at = std::find(Zones.begin(), Zones.end(), DropCtl);
  if (at != Zones.end() && (InsertAt == alTop || InsertAt == alLeft))
    Zones.insert(at, Control);
  else if (at != Zones.end())
    Zones.insert(at + 1, Control);
  else
    Zones.push_back(Control);
}

}  // namespace

void TDockTree::InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) {
  // Docked again where it was (dropped back on its own site), it keeps its
  // zone, and takes it back from the place the drop gave it.
  Insert(zones_, Control, InsertAt, DropCtl);
  ResetBounds(true);
}

void TDockTree::PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) {
  std::vector<TControl*> order = zones_;
  Insert(order, Client, DropAlign, DropCtl);
  std::vector<TControl*> shown;
  for (TControl* c : order)
    if (c == Client || c->Visible()) shown.push_back(c);
  auto it = std::find(shown.begin(), shown.end(), Client);
  TRect r = Slot(static_cast<int>(it - shown.begin()), static_cast<int>(shown.size()));
  TPoint origin = dockSite_->ClientToScreen(TPoint{0, 0});
  gui::OffsetRect(r, origin.X, origin.Y);
  DockRect = r;
}

void TDockTree::RemoveControl(TControl* Control) {
  auto it = std::find(zones_.begin(), zones_.end(), Control);
  if (it == zones_.end()) return;
  zones_.erase(it);
  ResetBounds(true);
}

TRect TDockTree::ZoneOf(TControl* Control) {
  std::vector<TControl*> shown;
  for (TControl* c : zones_)
    if (c->Visible()) shown.push_back(c);
  auto it = std::find(shown.begin(), shown.end(), Control);
  if (it == shown.end()) return TRect{};
  return Slot(static_cast<int>(it - shown.begin()), static_cast<int>(shown.size()));
}

TRect TDockTree::Slot(int I, int N) const {
  TRect all = dockSite_->ClientRect();
  dockSite_->ShrinkClientRect(all);
  int n = N, i = I;
  if (!GrabbersOnTop()) {
    int left = all.Left + all.Width() * i / n;
    int right = all.Left + all.Width() * (i + 1) / n;
    return TRect{left, all.Top, right, all.Bottom};
  }
  int top = all.Top + all.Height() * i / n;
  int bottom = all.Top + all.Height() * (i + 1) / n;
  return TRect{all.Left, top, all.Right, bottom};
}

bool TDockTree::GrabbersOnTop() const { return dockSite_->Align() != alTop && dockSite_->Align() != alBottom; }

void TDockTree::ResetBounds(bool) {
  if (placing_) return;
  placing_ = true;
  for (TControl* c : zones_) {
    TRect r = ZoneOf(c);
    if (r.Width() <= 0 && r.Height() <= 0) continue;
    AdjustDockRect(c, r);
    c->PlaceBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
  }
  placing_ = false;
}

void TDockTree::AdjustDockRect(TControl*, TRect& ARect) {
  if (GrabbersOnTop())
    ARect.Top += GrabberSize;
  else
    ARect.Left += GrabberSize;
}

void TDockTree::PaintDockFrame(TCanvas* Canvas, TControl*, const TRect& ARect) {
  gui::HDC dc = Canvas->Handle();
  bool across = GrabbersOnTop();
  for (int line = 0; line < 2; ++line) {
    int at = 3 + line * 4;
    gui::Rect bar = across ? gui::Rect{ARect.Left + 2, ARect.Top + at, ARect.Right - 2, ARect.Top + at + 3}
                           : gui::Rect{ARect.Left + at, ARect.Top + 2, ARect.Left + at + 3, ARect.Bottom - 2};
    gui::DrawEdge(dc, bar, gui::BDR_RAISEDINNER, gui::BF_RECT);
  }
}

TRect TDockTree::CloseGlyphRect(const TRect&) const { return TRect{}; }

TControl* TDockTree::HitTest(TPoint MousePos, LRESULT& HTFlag) {
  HTFlag = gui::HTNOWHERE;
  for (TControl* c : zones_) {
    if (!c->Visible()) continue;
    TRect zone = ZoneOf(c);
    TRect inside = zone;
    AdjustDockRect(c, inside);
    // The bar is what the zone has beside the control's own place.
    if (!gui::PtInRect(zone, MousePos) || gui::PtInRect(inside, MousePos)) continue;
    TRect glyph = CloseGlyphRect(zone);
    HTFlag = gui::PtInRect(glyph, MousePos) ? gui::HTCLOSE : gui::HTCAPTION;
    return c;
  }
  return nullptr;
}

bool TDockTree::ButtonDown(TPoint MousePos) {
  LRESULT hit = gui::HTNOWHERE;
  TControl* control = HitTest(MousePos, hit);
  if (!control) return false;
  if (hit == gui::HTCLOSE) {
    // A form may refuse (OnCloseQuery) or choose what closing means.
    if (auto* form = dynamic_cast<TCustomForm*>(control))
      form->Close();
    else
      control->Hide();
  } else if (control->DragKind() == dkDock) {
    control->BeginDrag(false, -1);
  }
  return true;
}

void TDockTree::PaintSite(gui::HDC DC) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  for (TControl* c : zones_) {
    if (!c->Visible()) continue;
    TRect zone = ZoneOf(c);
    PaintDockFrame(&canvas, c, zone);
  }
  canvas.SetHandle(gui::HDC{});
}

// ---- The caption bar of a floating form ---------------------------------------------

TControl* TCustomForm::FloatingDockControl() { return HasDockCaption() ? this : nullptr; }

bool TCustomForm::HasDockCaption() {
  return !Parent() && DragKind() == dkDock && !ComponentState().Contains(csDesigning);
}

namespace {

// Where on the frame of a sizeable window (window coordinates) a press
// sizes it: an edge, or a corner within a caption's height of one.
LRESULT SizingHit(TPoint P, int Width, int Height, int Frame) {
  bool left = P.X < Frame, right = P.X >= Width - Frame, top = P.Y < Frame, bottom = P.Y >= Height - Frame;
  if (left || right) {
    top = P.Y < kDockCaptionHeight;
    bottom = P.Y >= Height - kDockCaptionHeight;
  } else if (top || bottom) {
    left = P.X < kDockCaptionHeight;
    right = P.X >= Width - kDockCaptionHeight;
  }
  if (top) return left ? gui::HTTOPLEFT : right ? gui::HTTOPRIGHT : gui::HTTOP;
  if (bottom) return left ? gui::HTBOTTOMLEFT : right ? gui::HTBOTTOMRIGHT : gui::HTBOTTOM;
  return left ? gui::HTLEFT : gui::HTRIGHT;
}

}  // namespace

bool TCustomForm::DockCaptionMessage(TMessage& Message) {
  switch (Message.Msg) {
    case gui::WM_NCCALCSIZE:
    case gui::WM_NCPAINT:
    case gui::WM_NCHITTEST:
    case gui::WM_NCLBUTTONDOWN:
    case gui::WM_NCLBUTTONDBLCLK:
    case gui::WM_ACTIVATE:
    case CM_TEXTCHANGED: break;
    default: return false;
  }
  if (!HandleAllocated() || !HasDockCaption()) return false;
  gui::HWND h = Handle();
  // The bar lies inside the window's frame, above the client area (none
  // when the window was made without it).
  gui::Rect window;
  gui::GetWindowRect(h, window);
  gui::Point client{0, 0};
  gui::ClientToScreen(h, client);
  int frame = std::max(0, client.X - window.Left);
  TRect bar{frame, frame, window.Width() - frame, frame + kDockCaptionHeight};
  if (Message.Msg != gui::WM_NCCALCSIZE && client.Y - window.Top < bar.Bottom) return false;
  // The close button at its right end, where the form has one.
  TRect closeBox{};
  if (BorderStyle() != bsNone && (BorderIcons() & (1u << biSystemMenu)))
    closeBox = TRect{bar.Right - 16, bar.Top + 2, bar.Right - 2, bar.Bottom - 2};
  switch (Message.Msg) {
    case gui::WM_NCCALCSIZE: {
      DefaultHandler(Message);
      if (auto* p = reinterpret_cast<gui::NcCalcSizeParams*>(Message.LParam))
        p->rgrc[0].Top = std::min(p->rgrc[0].Bottom, p->rgrc[0].Top + kDockCaptionHeight);
      return true;
    }
    case gui::WM_NCPAINT: {
      DefaultHandler(Message);
      gui::HDC dc = gui::GetWindowDC(h);
      if (gui::IsNull(dc)) return true;
      bool active = Active();
      TCanvas canvas;
      canvas.SetHandle(dc);
      canvas.Brush()->SetStyle(bsSolid);
      canvas.Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
      canvas.FillRect(bar);
      TFont font;
      font.SetName("Tahoma");
      font.SetSize(8);
      font.SetColor(active ? clCaptionText : clInactiveCaptionText);
      canvas.SetFont(&font);
      canvas.Brush()->SetStyle(bsClear);
      int y = bar.Top + (bar.Height() - canvas.TextHeight("Pp")) / 2;
      int textEnd = gui::IsRectEmpty(closeBox) ? bar.Right - 3 : closeBox.Left - 2;
      canvas.TextRect(TRect{bar.Left + 3, bar.Top, textEnd, bar.Bottom}, bar.Left + 3, y, Text());
      canvas.SetHandle(gui::HDC{});
      if (!gui::IsRectEmpty(closeBox)) {
        // A raised button with a cross two pixels thick.
        gui::Rect box = closeBox;
        gui::DrawEdge(dc, box, gui::EDGE_RAISED, gui::BF_RECT | gui::BF_MIDDLE);
        gui::HBRUSH ink = gui::GetStockBrush(gui::BLACK_BRUSH);
        constexpr int kCross = 6;
        int x = box.Left + (box.Width() - kCross) / 2, y = box.Top + (box.Height() - kCross) / 2;
        for (int i = 0; i < kCross; ++i) {
          gui::FillRect(dc, gui::Rect{x + i, y + i, x + i + 2, y + i + 1}, ink);
          gui::FillRect(dc, gui::Rect{x + kCross - 2 - i, y + i, x + kCross - i, y + i + 1}, ink);
        }
      }
      gui::ReleaseDC(h, dc);
      return true;
    }
    case gui::WM_NCHITTEST: {
      DefaultHandler(Message);
      TPoint p = gui::PointFromLParam(Message.LParam);
      TPoint at{p.X - window.Left, p.Y - window.Top};
      if (Message.Result == gui::HTBORDER && (BorderStyle() == bsSizeable || BorderStyle() == bsSizeToolWin))
        Message.Result = SizingHit(at, window.Width(), window.Height(), frame);
      else if (Message.Result != gui::HTCLIENT && gui::PtInRect(bar, at))
        Message.Result = gui::PtInRect(closeBox, at) ? gui::HTCLOSE : gui::HTCAPTION;
      return true;
    }
    case gui::WM_NCLBUTTONDOWN:
    case gui::WM_NCLBUTTONDBLCLK:
      if (Message.WParam >= static_cast<gui::WPARAM>(gui::HTLEFT) &&
          Message.WParam <= static_cast<gui::WPARAM>(gui::HTBOTTOMRIGHT)) {
        // The edges in the order of the sizing commands.
        Perform(gui::WM_SYSCOMMAND, gui::SC_SIZE + (Message.WParam - gui::HTLEFT + 1), 0);
        Message.Result = 0;
        return true;
      }
      if (Message.WParam == static_cast<gui::WPARAM>(gui::HTCLOSE)) {
        Close();
        Message.Result = 0;
        return true;
      }
      if (Message.WParam != static_cast<gui::WPARAM>(gui::HTCAPTION)) return false;
      if (TControl* control = FloatingDockControl()) {
        // Like a window title: a click activates the window, a drag past
        // the threshold carries the control.
        if (!Active()) gui::SetActiveWindow(h);
        control->BeginDrag(false, -1);
      }
      Message.Result = 0;
      return true;
    case gui::WM_ACTIVATE:
    case CM_TEXTCHANGED:
      gui::RedrawWindow(h, nullptr, gui::HRGN{}, gui::RDW_FRAME | gui::RDW_INVALIDATE);
      return false;
    default: return false;
  }
}

// ---- The floating form ------------------------------------------------------------------

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner) {
  SetBorderStyle(bsSizeToolWin);
  SetDockSite(true);
}

TControl* TCustomDockForm::FloatingDockControl() {
  for (int i = 0; i < DockClientCount(); ++i)
    if (DockClients(i)->DragKind() == dkDock) return DockClients(i);
  return nullptr;
}

void TCustomDockForm::RemoveDockedClient(TControl* Client) {
  TCustomForm::RemoveDockedClient(Client);
  if (DockClientCount() == 0) {
    Hide();
    visual::ReleaseLater(this);
  }
}
