#pragma once
// The base of every drawn control: a rectangle inside one host window with
// its own retained picture (its surface), a place in a tree of elements, and
// Win32-style message handling.
//
//   tree         Create, Destroy, SetParent, Unlink, ZOrder, Parent, children
//   geometry     Bounds, Move, Left/Top/Width/Height (host client coordinates,
//                also for nested elements; floats compared with 1e-7, made
//                integers by truncation toward zero)
//   state        Visible, Disabled, Focusable, HasFocus, Opacity, Cursor,
//                Tooltip, Tag, Spare
//   messages     HandleMessage (per class), Dispatch, SendElementMessage,
//                PostElementMessage, SetEventHandler, Invalidate, Redraw
//   painting     BeginPaint / EndPaint, repaint transitions
//
// Threads: every operation may be called from any thread. Whatever changes
// element state runs on the host window's thread (the call is sent there and
// the caller waits); Invalidate and PostElementMessage post and return at
// once. So handlers, painting and composition only ever run on the UI thread,
// and a worker never touches a surface the UI thread is blending.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/ElementMessages.h"
#include "ui/core/Forward.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/PremultipliedCopy.h"

// An application handler bound to a message code. `receiver` is the element's
// parent when it has one (so a composite control receives its children's
// events as its own), else the element itself; `element` is the element that
// received the message. The result of a handler is ignored.
using ElementHandler = std::function<void(Element* receiver, Element* element, UINT message, WPARAM, LPARAM)>;

// The record of one paint cycle (Element::BeginPaint .. Element::EndPaint).
struct ElementPaint {
  HWND hostWindow = nullptr;
  GpGraphics* graphics = nullptr;  // the element's surface graphics
  RectF rect;                      // area to paint, in surface coordinates
  bool commit = false;             // put the result on the screen at EndPaint
  HostWindow* host = nullptr;
};

// What composition hands an element with ELM_DRAWTRANSITION (lParam points
// to a copy), so the element can draw its own transition frame. Rectangles
// are in host client coordinates.
struct CompositionRecord {
  HDC backBufferDc = nullptr;
  GpGraphics* backBufferGraphics = nullptr;
  HDC scratchDc = nullptr;
  GpGraphics* scratchGraphics = nullptr;
  GpBitmap* surface = nullptr;
  GpBitmap* snapshot = nullptr;
  RectF elementRect;
  RectF clipRect;
  int position = 0;
  int frames = 0;
};

struct ElementOptions {
  bool visible = true;
  bool focusable = true;
  LPCWSTR cursor = nullptr;  // a system cursor id (IDC_...), or none
  int transitionInterval = 0;
  int transitionFrames = 0;
  int transitionEffect = kTransitionCrossFade;
};

enum class RedrawOption { No, Yes };

// Whether Element::Tooltip shows the new text at once or waits for the
// pointer to rest on the element.
enum class TooltipShow { Later, Now };

// Where Element::ZOrder puts an element in its list.
enum ZOrderPosition : int {
  kZOrderLast = 1,   // drawn last, over its siblings, and hit first
  kZOrderFirst = 2,  // drawn first, under its siblings
};

class Element {
 public:
  Element() = default;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  virtual ~Element();

  // Creates the element as a top-level element of the host that owns
  // `hostWindow` (its Qm_Wnd_Control property), or as the last child of
  // `parent`. Sends WM_CREATE and WM_PAINT (surface, surface graphics).
  // Returns this, or null when there is no such host or the parent's host is
  // not its window's host. An element already created returns itself.
  Element* Create(HWND hostWindow, const RectF& rect, int kind, const ElementOptions& options = {});
  Element* Create(Element* parent, const RectF& rect, int kind, const ElementOptions& options = {});

  // Destroys the children first (each before its parent), then sends this
  // element WM_DESTROY, clears the host's references to it and releases
  // everything; the object can be created again afterwards.
  void Destroy();

  bool IsCreated() const { return m_created; }
  Element* Handle() { return m_created ? this : nullptr; }
  HWND HostWindow() const { return m_hostWindow; }
  class HostWindow* Host() const { return m_host; }
  Element* Parent() const { return m_parent; }
  Element* FirstChild() const { return m_firstChild; }
  Element* LastChild() const { return m_lastChild; }
  Element* PrevSibling() const { return m_prevSibling; }
  Element* NextSibling() const { return m_nextSibling; }
  int Kind() const { return m_kind; }
  void Kind(int kind) { m_kind = kind; }

  // Moves the element into another child list (null: the host's top-level
  // list) as its last element.
  void SetParent(Element* parent);
  // Takes the element out of its list; its parent link stays.
  void Unlink();
  // Puts the element last in its list (drawn last, hit first), or first for
  // kZOrderFirst.
  void ZOrder(int position = kZOrderLast, RedrawOption redraw = RedrawOption::Yes);

  RectF Bounds() const { return m_bounds; }
  void Bounds(const RectF& rect) { Move(rect.X, rect.Y, rect.Width, rect.Height); }
  RectF PreviousBounds() const { return m_previousBounds; }
  // Omitted values keep the current ones; equal values (within 1e-7) do
  // nothing. Descendants move by the whole-pixel offset without messages. A
  // new size makes a new surface and sends ELM_SIZE and WM_PAINT.
  void Move(std::optional<float> left, std::optional<float> top = std::nullopt,
            std::optional<float> width = std::nullopt, std::optional<float> height = std::nullopt,
            RedrawOption redraw = RedrawOption::Yes);
  int Left() const { return static_cast<int>(m_bounds.X); }
  int Top() const { return static_cast<int>(m_bounds.Y); }
  int Width() const { return static_cast<int>(m_bounds.Width); }
  int Height() const { return static_cast<int>(m_bounds.Height); }
  void Left(float value);
  void Top(float value);
  void Width(float value);
  void Height(float value);

  bool Visible() const { return m_visible; }
  void Visible(bool visible);
  bool Disabled() const { return m_disabled; }
  void Disabled(bool disabled);
  bool Focusable() const { return m_focusable; }
  void Focusable(bool focusable) { m_focusable = focusable; }
  bool HasFocus();
  int Opacity() const { return m_opacity; }
  // Always sends ELM_OPACITY and (unless told not to) invalidates, even for
  // an unchanged value.
  void Opacity(int opacity, RedrawOption redraw = RedrawOption::Yes);
  HCURSOR Cursor() const { return m_cursor; }
  void Cursor(HCURSOR cursor) { m_cursor = cursor; }
  void CursorId(LPCWSTR systemCursor) { m_cursor = LoadCursorW(nullptr, systemCursor); }
  std::string Tooltip() const { return m_tooltip; }
  void Tooltip(std::string text, TooltipShow show = TooltipShow::Later);
  void ShowTooltip(const std::string& text);
  std::string Tag() const { return m_tag; }
  void Tag(std::string tag) { m_tag = std::move(tag); }
  int Spare() const { return m_spare; }
  void Spare(int value) { m_spare = value; }

  int TransitionFrames() const { return m_transitionFrames; }
  void TransitionFrames(int frames) { m_transitionFrames = frames; }
  int TransitionInterval() const { return m_transitionInterval; }
  void TransitionInterval(int milliseconds) { m_transitionInterval = milliseconds; }
  int TransitionPosition() const { return m_transitionPosition; }
  int TransitionEffect() const { return m_transitionEffect; }
  void TransitionEffect(int effect) { m_transitionEffect = effect; }
  GpBitmap* TransitionSnapshot() const { return m_snapshot.get(); }
  // Composition draws the element as a transition frame while this holds.
  bool InTransition() const;

  void DisableRedraw() { m_redrawEnabled = false; }
  void EnableRedraw() { m_redrawEnabled = true; }

  // Binds a handler to a message code (or kDoubleClickHandlerCode). Handlers
  // add up: every handler bound to a code runs, in the order they were
  // bound, so two features can bind the same key on one element. Binding an
  // empty handler removes every handler bound to that code. Destroy removes
  // them all.
  void SetEventHandler(UINT message, ElementHandler handler);

  // Delivers one message on the calling thread: the class's HandleMessage,
  // then every bound handler that matches, in the order bound (a double
  // click's marked press matches both WM_LBUTTONDOWN and
  // kDoubleClickHandlerCode). The handlers that match when the message
  // arrives are the ones that run: one bound or removed by a running handler
  // counts from the next message. Returns HandleMessage's answer; a null
  // element gives 0.
  static int Dispatch(Element* element, UINT message, WPARAM wParam, LPARAM lParam);
  // Delivery on the host window's thread; Send waits for the answer.
  int SendElementMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool PostElementMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Asks the host to recompose and show the element's rectangle now (posted).
  void Invalidate();
  // Sends WM_PAINT (0, 0) and returns the answer.
  int Redraw();

  // The paint cycle. `rect` is in surface coordinates (the whole surface when
  // omitted). With commit, the area is cleared first, a running transition
  // jumps to its end, and EndPaint shows the result (or starts the armed
  // transition): the host recomposes and presents that area only, so the
  // painter must keep its drawing inside it. False when the element has no
  // host.
  static bool BeginPaint(Element* element, ElementPaint& paint, std::optional<RectF> rect = std::nullopt,
                         bool commit = true);
  static void EndPaint(Element* element, ElementPaint& paint);

  // The surface and its graphics. Whoever takes them may draw on the
  // surface, so composition makes its premultiplied copy again afterwards;
  // draw on the surface only inside a paint cycle or through these.
  GpBitmap* SurfaceBitmap() const {
    m_premultiplied.Invalidate();
    return m_surface.get();
  }
  GpGraphics* SurfaceGraphics() const {
    m_premultiplied.Invalidate();
    return m_surfaceGraphics.get();
  }
  // The same graphics for measuring text only (the surface's resolution and
  // text settings): composition keeps its copy, so never draw with it.
  GpGraphics* MeasuringGraphics() const { return m_surfaceGraphics.get(); }

  // The class's message handler: kNotHandled leaves the message to the
  // default handling. Runs on the UI thread (and for WM_DESTROY on the thread
  // that destroys the element).
  virtual int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual void OnBeginPaint(ElementPaint&) {}
  virtual void OnEndPaint(ElementPaint&) {}

  // The one way a control runs a change on the host window's thread.
  // OnHostThread runs `action` there and waits for it (at once when called
  // on that thread or when there is no live host window); PostToHostThread
  // queues it and returns at once (false when it could not be posted).
  void OnHostThread(const std::function<void()>& action);
  bool PostToHostThread(std::function<void()> action);

 private:
  friend class HostWindow;

  Element* CreateIn(HWND hostWindow, class HostWindow* host, Element* parent, const RectF& rect, int kind,
                    const ElementOptions& options);
  void MakeSurface();
  // The surface premultiplied at `opacity` (1..255), ready for GdiAlphaBlend
  // (see PremultipliedCopy); null when composition must draw the surface
  // with GDI+ instead.
  HDC PremultipliedSurface(int width, int height, int opacity) {
    return m_premultiplied.Get(m_surface.get(), width, height, opacity);
  }
  void ShiftDescendants(int dx, int dy);
  void AppendTo(Element*& first, Element*& last);
  void ReleaseEverything();
  static void CALLBACK TransitionTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  UINT_PTR TransitionTimerId() const { return reinterpret_cast<UINT_PTR>(this) + 1; }

  // Fields in the order the base has always kept them.
  HWND m_hostWindow = nullptr;
  bool m_created = false;
  Element* m_parent = nullptr;
  bool m_visible = false;
  bool m_disabled = false;
  bool m_focusable = false;
  bool m_redrawEnabled = false;
  HCURSOR m_cursor = nullptr;
  std::vector<std::pair<UINT, ElementHandler>> m_handlers;
  RectF m_bounds;
  std::string m_tooltip;
  std::string m_tag;
  int m_kind = 0;
  Element* m_firstChild = nullptr;
  Element* m_lastChild = nullptr;
  Element* m_prevSibling = nullptr;
  Element* m_nextSibling = nullptr;
  int m_transitionPosition = 0;
  GdipBitmapPtr m_surface;
  GdipGraphicsPtr m_surfaceGraphics;  // declared after the surface: released first
  class HostWindow* m_host = nullptr;
  int m_opacity = 255;
  GdipBitmapPtr m_snapshot;
  int m_transitionInterval = 0;
  int m_spare = 0;
  RectF m_previousBounds;
  int m_transitionFrames = 0;
  int m_transitionEffect = 0;
  // Composition's copy of the surface; stale whenever the surface may have
  // changed (a paint cycle, a new surface, the surface handed out).
  mutable PremultipliedCopy m_premultiplied;
};
