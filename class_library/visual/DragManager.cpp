#include "class_library/visual/DragManager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "class_library/visual/Docking.h"
#include "class_library/visual/VisualState.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Screen.h"
#include "platform/gui/Window.h"

namespace {

// The outline of where a dragged control would land: a ring three pixels
// wide in a window of its own above every other, which takes no input.
class DockOutline {
public:
  static constexpr int kWidth = 3;
  DockOutline() = default;
  ~DockOutline() {
    if (!gui::IsNull(window_)) gui::DestroyWindow(window_);
  }
  DockOutline(const DockOutline&) = delete;
  DockOutline& operator=(const DockOutline&) = delete;

  void Show(const TRect& R) {
    if (R.Width() <= 0 || R.Height() <= 0) {
      Hide();
      return;
    }
    if (gui::IsNull(window_)) window_ = Make();
    if (gui::IsNull(window_) || (R == shown_ && gui::IsWindowVisible(window_))) return;
    shown_ = R;
    gui::HRGN ring = gui::CreateRectRgn(0, 0, R.Width(), R.Height());
    gui::UniqueGdi<gui::HRGN> hole(
        gui::CreateRectRgn(kWidth, kWidth, std::max(kWidth, R.Width() - kWidth), std::max(kWidth, R.Height() - kWidth)));
    gui::CombineRgn(ring, ring, hole.get(), gui::RGN_DIFF);
    gui::SetWindowRgn(window_, ring, false);
    gui::SetWindowPos(window_, gui::HWND_TOPMOST, R.Left, R.Top, R.Width(), R.Height(),
                      gui::SWP_SHOWWINDOW | gui::SWP_NOACTIVATE);
    gui::InvalidateRect(window_, nullptr, true);
  }
  void Hide() {
    if (!gui::IsNull(window_)) gui::ShowWindow(window_, gui::SW_HIDE);
  }
  gui::HWND Window() const { return window_; }

private:
  static gui::HWND Make() {
    gui::CreateParams params;
    params.style = gui::WS_POPUP;
    params.exStyle = gui::WS_EX_TOOLWINDOW | gui::WS_EX_TOPMOST | gui::WS_EX_NOACTIVATE | gui::WS_EX_TRANSPARENT;
    params.background = gui::GetSysColorBrush(gui::COLOR_HIGHLIGHT);
    params.proc = [](gui::HWND h, gui::UINT msg, gui::WPARAM w, gui::LPARAM l) -> gui::LRESULT {
      if (msg == gui::WM_NCHITTEST) return gui::HTTRANSPARENT;
      if (msg == gui::WM_PAINT) {
        // Dark at its outer edge, so that it shows on the highlight colour too.
        gui::PaintStruct ps;
        gui::HDC dc = gui::BeginPaint(h, ps);
        gui::Rect r;
        gui::GetClientRect(h, r);
        gui::FrameRect(dc, r, gui::GetStockBrush(gui::BLACK_BRUSH));
        gui::EndPaint(h, ps);
        return 0;
      }
      return gui::DefWindowProc(h, msg, w, l);
    };
    return gui::CreateWindow(params);
  }

  gui::HWND window_{};
  TRect shown_{};
};

struct DragState {
  TControl* source = nullptr;
  bool started = false;   // past the threshold
  TPoint start{};         // screen point where the button went down
  int threshold = 0;
  TControl* target = nullptr;
  bool accepted = false;
  // Docking drags (DragKind dkDock): what would be docked where.
  std::unique_ptr<TDragDockObject> dock;
  TDragDockObject* dockObject = nullptr;  // dock, or the one OnStartDock gave
  // A floating control is carried with its window: the window, and where
  // in it the drag took hold.
  TCustomForm* floatingWindow = nullptr;
  TPoint hold{};
  std::unique_ptr<DockOutline> outline;
};

DragState& Drag();

// The window of its own a floating control stands in (the form itself, or
// the small form holding it), or nullptr for a docked control.
TCustomForm* FloatingWindowOf(TControl* Source) {
  auto* form = dynamic_cast<TCustomForm*>(Source);
  if (form && !form->Parent()) return form;
  if (auto* host = dynamic_cast<TCustomDockForm*>(Source->HostDockSite())) return host;
  return nullptr;
}

// The control under a screen point as FindDragTarget finds it, looking
// through the window of the floating control being dragged (which does
// not move until it is dropped) and the outline.
TControl* DockTargetAt(TPoint Screen) {
  DragState& d = Drag();
  gui::HWND skip = d.floatingWindow && d.floatingWindow->HandleAllocated() ? d.floatingWindow->Handle() : gui::HWND{};
  gui::HWND outline = d.outline ? d.outline->Window() : gui::HWND{};
  gui::HWND found{};
  for (gui::HWND top : gui::GetChildren(gui::HWND{})) {
    gui::Rect r;
    if ((!gui::IsNull(skip) && top == skip) || (!gui::IsNull(outline) && top == outline) || !gui::IsWindowVisible(top) || !gui::GetWindowRect(top, r) ||
        !gui::PtInRect(r, Screen))
      continue;
    found = top;
    break;
  }
  for (gui::HWND inner = found; !gui::IsNull(inner);) {
    gui::Point local = Screen;
    gui::ScreenToClient(inner, local);
    gui::HWND child = gui::ChildWindowFromPointEx(inner, local, gui::CWP_SKIPINVISIBLE);
    if (gui::IsNull(child) || child == inner) break;
    found = inner = child;
  }
  for (; !gui::IsNull(found); found = gui::GetParent(found))
    if (TWinControl* w = TWinControl::FindControl(found)) {
      TControl* child = w->ControlAtPos(w->ScreenToClient(Screen), false, false);
      return child ? child : w;
    }
  return nullptr;
}

// The dock site under a screen point that takes Source, or nullptr.
TWinControl* DockSiteAt(TControl* Source, TPoint Screen) {
  auto* own = dynamic_cast<TWinControl*>(Source);
  for (TControl* c = DockTargetAt(Screen); c; c = c->Parent()) {
    auto* site = dynamic_cast<TWinControl*>(c);
    if (!site || !site->DockSite() || site == Source || (own && own->ContainsControl(site))) continue;
    TRect influence{};
    bool canDock = false;
    site->GetSiteInfo(Source, influence, site->ScreenToClient(Screen), canDock);
    if (canDock && gui::PtInRect(influence, Screen)) return site;
  }
  return nullptr;
}

// Where the dragged control floats when it is dropped at Screen where no
// site takes it: a floating one's window keeps its hold under the
// pointer; a docked one floats at the pointer, at its own size.
TRect FloatRect(TPoint Screen) {
  DragState& d = Drag();
  if (TCustomForm* window = d.floatingWindow)
    return Bounds(Screen.X - d.hold.X, Screen.Y - d.hold.Y, window->Width(), window->Height());
  return Bounds(Screen.X, Screen.Y, d.source->Width(), d.source->Height());
}

void DockMoveTo(TPoint Screen) {
  DragState& d = Drag();
  TWinControl* site = DockSiteAt(d.source, Screen);
  TDragDockObject* object = d.dockObject;
  auto over = [&](TWinControl* s, TDragState state) {
    bool accept = true;
    TPoint local = s->ScreenToClient(Screen);
    object->DragTarget = s;
    s->HandleDockOver(object, local.X, local.Y, state, accept);
    return accept;
  };
  if (site != d.target) {
    if (auto* old = dynamic_cast<TWinControl*>(d.target)) over(old, dsDragLeave);
    d.target = site;
    d.accepted = site && over(site, dsDragEnter);
  }
  if (site) d.accepted = over(site, dsDragMove);
  if (!site) object->DragTarget = nullptr;
  if (!d.outline) d.outline = std::make_unique<DockOutline>();
  d.outline->Show(site && d.accepted ? object->DockRect : FloatRect(Screen));
  gui::SetCursor(CursorHandle(crArrow));
}

void DockFinish(bool Drop, TPoint Screen) {
  DragState& d = Drag();
  TControl* source = d.source;
  auto* site = dynamic_cast<TWinControl*>(d.target);
  bool started = d.started, accepted = d.accepted;
  std::unique_ptr<TDragDockObject> own = std::move(d.dock);
  TDragDockObject* object = d.dockObject;
  TCustomForm* floating = d.floatingWindow;
  TRect floatAt = FloatRect(Screen);
  d = DragState{};
  if (source->MouseCapture()) source->SetMouseCapture(false);
  gui::SetCursor(CursorHandle(crArrow));
  if (!Drop || !started) {
    if (source->OnEndDock) source->OnEndDock(source, nullptr, 0, 0);
    return;
  }
  if (site && accepted) {
    source->ManualDock(site, object->DropOnControl, object->DropAlign);
  } else if (floating) {
    // Already floating: only its window moves.
    floating->PlaceBounds(floatAt.Left, floatAt.Top, floatAt.Width(), floatAt.Height());
    if (source->OnEndDock) source->OnEndDock(source, nullptr, Screen.X, Screen.Y);
  } else {
    source->ManualFloat(floatAt);
  }
}

DragState& Drag() {
  static auto* state = new DragState;
  return *state;
}

LRESULT SendDrag(TControl* Target, TDragMessage Kind, TPoint Screen) {
  TDragRec rec;
  rec.Pos = Screen;
  rec.Source = Drag().source;
  rec.Target = Target;
  return Target->Perform(CM_DRAG, static_cast<WPARAM>(Kind), reinterpret_cast<LPARAM>(&rec));
}

void MoveTo(TPoint Screen) {
  DragState& d = Drag();
  if (d.dockObject) {
    DockMoveTo(Screen);
    return;
  }
  TControl* now = FindDragTarget(Screen, false);
  if (now != d.target) {
    if (d.target) SendDrag(d.target, dmDragLeave, Screen);
    d.target = now;
    d.accepted = now && SendDrag(now, dmDragEnter, Screen) != 0;
  }
  if (d.target) d.accepted = SendDrag(d.target, dmDragMove, Screen) != 0;
  gui::SetCursor(CursorHandle(d.accepted ? d.source->DragCursor() : crNoDrop));
}

void Finish(bool Drop, TPoint Screen) {
  DragState& d = Drag();
  if (d.dockObject) {
    DockFinish(Drop, Screen);
    return;
  }
  TControl* source = d.source;
  TControl* target = d.target;
  bool dropped = Drop && d.started && target && d.accepted;
  if (target && d.started) SendDrag(target, dropped ? dmDragDrop : dmDragLeave, Screen);
  d = DragState{};
  if (source->MouseCapture()) source->SetMouseCapture(false);
  gui::SetCursor(CursorHandle(crArrow));
  if (source->OnEndDrag) {
    TPoint local = dropped ? target->ScreenToClient(Screen) : TPoint{0, 0};
    source->OnEndDrag(source, dropped ? target : nullptr, local.X, local.Y);
  }
}

}  // namespace

TControl* visual::DragControl() { return Drag().source; }

void visual::BeginDrag(TControl* Control, bool Immediate, int Threshold) {
  DragState& d = Drag();
  if (d.source) return;
  d.source = Control;
  d.threshold = Threshold < 0 ? gui::GetSystemMetrics(gui::SM_CXDRAG) : Threshold;
  gui::GetCursorPos(d.start);
  Control->SetMouseCapture(true);
  if (Control->DragKind() == dkDock) {
    TDragDockObject* given = nullptr;
    if (Control->OnStartDock) Control->OnStartDock(Control, given);
    if (!given) {
      d.dock = std::make_unique<TDragDockObject>(Control);
      given = d.dock.get();
    }
    d.dockObject = given;
    if ((d.floatingWindow = FloatingWindowOf(Control)))
      d.hold = TPoint{d.start.X - d.floatingWindow->Left(), d.start.Y - d.floatingWindow->Top()};
  } else if (Control->OnStartDrag) {
    TDragObject* object = nullptr;
    Control->OnStartDrag(Control, object);
  }
  if (Immediate) {
    d.started = true;
    MoveTo(d.start);
  }
}

void visual::EndDrag(TControl* Control, bool Drop) {
  if (Drag().source != Control) return;
  TPoint p;
  gui::GetCursorPos(p);
  Finish(Drop, p);
}

void visual::CancelDrag(TControl* Clicked) {
  DragState& d = Drag();
  if (d.source && d.source != Clicked) EndDrag(d.source, false);
}

bool visual::DragMouseMessage(TControl* Control, TMessage& Message) {
  DragState& d = Drag();
  if (!d.source || Control != d.source) return false;
  TPoint screen = Control->ClientToScreen(gui::PointFromLParam(Message.LParam));
  switch (Message.Msg) {
    case gui::WM_MOUSEMOVE:
      if (!d.started) {
        if (std::abs(screen.X - d.start.X) < d.threshold && std::abs(screen.Y - d.start.Y) < d.threshold)
          return false;
        d.started = true;
      }
      MoveTo(screen);
      return true;
    case gui::WM_LBUTTONUP:
      Finish(true, screen);
      return true;
    case gui::WM_RBUTTONDOWN:
      Finish(false, screen);
      return true;
    default:
      return false;
  }
}

void visual::HandleDragMessage(TControl* Control, TMessage& Message) {
  auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
  if (!rec) return;
  TPoint local = Control->ScreenToClient(rec->Pos);
  switch (static_cast<TDragMessage>(Message.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      static constexpr TDragState kStates[] = {dsDragEnter, dsDragLeave, dsDragMove};
      bool accept = false;
      Control->HandleDragOver(rec->Source, local.X, local.Y, kStates[Message.WParam], accept);
      Message.Result = accept ? 1 : 0;
      return;
    }
    case dmDragDrop:
      Control->HandleDragDrop(rec->Source, local.X, local.Y);
      return;
    default:
      return;
  }
}
