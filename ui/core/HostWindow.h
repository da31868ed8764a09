#pragma once
// A skinned, borderless top-level window holding a tree of drawn elements.
//
// HostWindow.cpp           adoption (Create), the window procedure,
//                          destruction, the element-facing messages
//                          (HWM_DISPATCH, HWM_MOVED, HWM_REPAINT, HWM_INVOKE)
// HostWindowInput.cpp      mouse and keyboard routing, focus, access keys,
//                          resize borders, tooltips, WM_GETMINMAXINFO, OnSize
// HostWindowCompose.cpp    surfaces, composition, presentation
// HostWindowSkin.cpp       the skin (SetBackground), background cross-fade
// HostWindowAnimation.cpp  show and close animations
//
// The title bar is a HostFrame (HostFrame.h) the host makes when it adopts
// its window; LayoutFrame, the minimum track size and the title's double
// click ask it.
//
// Everything runs on the window's own thread (the UI thread); other threads
// reach a host only through messages to its window.

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/core/BlendClip.h"
#include "ui/core/Element.h"
#include "ui/core/FrameFlags.h"
#include "ui/core/GdiHandles.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/HostFrame.h"
#include "ui/core/Surface.h"
#include "ui/core/UpdateQueue.h"
#include "ui/core/WndProcThunk.h"


// The shape of a host window's skin (HostWindowOptions::frameStyle). Any
// other value is rounded as kFrameStyleRounded is.
enum FrameStyle : int {
  kFrameStyleSquare = 0,       // square corners, frame and shadow
  kFrameStylePictureOnly = 1,  // the picture alone: no frame, region or shadow
  kFrameStyleRounded = 7,      // rounded corners (the default)
};

// How the background picture is placed (HostWindowOptions::imageLayout).
enum ImageLayout : int {
  kImageOwnSize = 0,  // at its own size at the content origin
  kImageStretched = 1,
  kImageCentred = 2,
};

// Window animations: Show(animation) and SetCloseAnimation(type). A wipe
// shows the window growing from that edge and closes it by taking it away
// from that edge.
enum WindowAnimation : int {
  kAnimationNone = 0,
  kAnimationFade = 1,
  kAnimationSwell = 2,  // close: swells, then shrinks while fading (show: as kAnimationWipeBottom)
  kAnimationWipeLeft = 3,
  kAnimationWipeRight = 4,
  kAnimationWipeTop = 5,
  kAnimationWipeBottom = 6,  // as is any other value
  kAnimationZoom = 7,        // show: grows from the centre; close: shrinks to the centre
};

struct HostWindowOptions {
  std::span<const unsigned char> picture;  // an image file in memory; empty: none
  std::optional<COLORREF> backgroundColor;  // default: the picture's average colour
  std::optional<int> frameFlags;            // default: FrameStandard behaviour
  int layeredAlpha = -1;                    // -1 ordinary window; 0..255 layered
  int imageLayout = kImageOwnSize;          // ImageLayout
  int frameStyle = kFrameStyleRounded;      // FrameStyle
  int spareOption = 1;
  std::optional<bool> resizable;            // default: the style has WS_THICKFRAME
  bool draggable = true;
  bool fadeImageEdges = true;
  std::optional<bool> blurBehind;
  RECT nineGridCenter{};                    // empty: no nine-grid
  HWND skinSource = nullptr;
};

// How HostWindow::SetBackground shows the rebuilt skin: not at all (the
// caller presents later), presented at once, or cross-faded from the old one.
enum class BackgroundTransition { None, Present, CrossFade };
// Whether HostWindow::SetBackground keeps the elements' surfaces (a resize
// only recomposes them) or asks each visible element to refresh its picture
// (ELM_REFRESH) for the new background.
enum class KeepSurfaces { No, Yes };
// What composition draws for an element in a transition: the current
// transition frame, or its surface as it is.
enum class TransitionFrames { Draw, Skip };

// Element callbacks: (host window, element, wParam, lParam, element kind).
using ElementCallback = std::function<void(HWND, Element*, WPARAM, LPARAM, int kind)>;
// A hook that sees every message first; anything but kNotHandled is the answer.
using MessageHook = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using PaintBackgroundCallback = std::function<void(HWND, GpGraphics*, int width, int height)>;
using ResizeCallback = std::function<void(HWND, int width, int height)>;

class HostWindow {
 public:
  HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  virtual ~HostWindow();

  // Adopts `window`. False for a null, dead or already adopted window.
  bool Create(HWND window, const HostWindowOptions& options = {});
  HWND Window() const { return m_window; }
  // The host of a window (its Qm_Wnd_Control property), or null.
  static HostWindow* FromWindow(HWND window);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // ---- elements and state ----------------------------------------------------
  Element* FirstElement() const { return m_firstChild; }
  Element* LastElement() const { return m_lastChild; }
  Element* Focus() const { return m_focus; }
  Element* Hover() const { return m_hover; }
  Element* Pressed() const { return m_pressed; }
  Element* KeyboardFocus() const { return m_keyboardFocus; }
  bool PaintingSuspended() const { return m_paintingSuspended; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int FrameFlags() const { return m_frameFlags; }
  int FrameStyle() const { return m_frameStyle; }
  void FrameStyle(int style) { m_frameStyle = style; }
  bool Draggable() const { return m_draggable; }
  void Draggable(bool draggable) { m_draggable = draggable; }
  bool IsLayered() const { return m_layeredAlpha != -1; }
  // Creation options as adopted (a message box borrows its owner's look).
  int LayeredAlpha() const { return m_layeredAlpha; }
  int ImageLayout() const { return m_imageLayout; }
  int SpareOption() const { return m_spareOption; }
  bool BlurBehind() const { return m_blurBehind; }
  RECT NineGridCenter() const { return m_nineGridCenter; }
  GpImage* BackgroundImage() const;
  COLORREF BackgroundColor() const;
  // The title bar (see TitleBar::Of for its elements); null when none.
  HostFrame* Frame() const { return m_frame.get(); }

  void SetFocus(Element* element, bool byKeyboard = false);
  // The deepest visible, enabled element at (x, y) in client coordinates, or null.
  Element* ElementAt(int x, int y) const { return HitTest(x, y); }
  // Replaces the focus element without telling the old or the new one (no
  // ELM_KILLFOCUS / ELM_SETFOCUS); null clears it. Popup menus move their
  // highlight this way.
  void ReplaceFocus(Element* element) {
    m_focus = element;
    m_keyboardFocus = nullptr;
  }
  int SetAccessKey(Element* element, int key);
  void ShowTooltip(Element* element, const std::optional<std::string>& text);
  void LayoutFrame();
  void SetShadowColor(COLORREF rgb) { m_shadowColor = static_cast<int>(rgb); }
  void SetCloseAnimation(int type) { m_closeAnimation = type; }
  void SetWindowCursor(HCURSOR cursor) { m_defaultCursor = cursor; }

  void SetOnPaintBackground(PaintBackgroundCallback callback) { m_onPaintBackground = std::move(callback); }
  void SetMessageHook(MessageHook hook) { m_messageHook = std::move(hook); }
  void SetOnResize(ResizeCallback callback) { m_onResize = std::move(callback); }
  void SetOnMouseDown(ElementCallback callback) { m_onMouseDown = std::move(callback); }
  void SetOnMouseUp(ElementCallback callback) { m_onMouseUp = std::move(callback); }
  void SetOnClick(ElementCallback callback) { m_onClick = std::move(callback); }
  void SetOnDoubleClick(ElementCallback callback) { m_onDoubleClick = std::move(callback); }
  void SetOnRightDown(ElementCallback callback) { m_onRightDown = std::move(callback); }
  void SetOnRightUp(ElementCallback callback) { m_onRightUp = std::move(callback); }
  void SetOnMouseLeave(ElementCallback callback) { m_onMouseLeave = std::move(callback); }
  void SetOnMouseEnter(ElementCallback callback) { m_onMouseEnter = std::move(callback); }
  void SetOnSetFocus(ElementCallback callback) { m_onSetFocus = std::move(callback); }
  void SetOnKillFocus(ElementCallback callback) { m_onKillFocus = std::move(callback); }

  // ---- composition, presentation, skin, animations (HostWindowCompose.cpp,
  //      HostWindowSkin.cpp, HostWindowAnimation.cpp) -----------------------
  void Repaint(const RectF& rect, int mode);
  void ComposeRect(const RectF& rect, bool present);
  void ComposeTree(Element* first, const RectF& dirty, GpGraphics* graphics);
  void ComposeAll(Element* first, GpGraphics* graphics, KeepSurfaces keepSurfaces);
  void PresentRect(const RectF& rect);
  void Present(std::optional<RectF> rect = std::nullopt);
  // Rebuilds the skin and repaints the window. `colour` -1 or omitted keeps
  // the picture's average colour.
  int SetBackground(std::span<const unsigned char> picture = {}, std::optional<int> colour = std::nullopt,
                    BackgroundTransition transition = BackgroundTransition::Present,
                    KeepSurfaces keepSurfaces = KeepSurfaces::No);
  int Show(int animation, int duration = 200);
  const Surface& BackBuffer() const { return m_backBuffer; }
  // Recomposes and shows an element's rectangle at once (transition frames).
  void RecomposeElement(Element* element);

  // The observer of every presentation (for tests and benchmarks): the
  // rectangle shown and, for layered or animated frames, the constant alpha.
  using PresentationObserver = std::function<void(const RECT& rect, int alpha)>;
  void SetPresentationObserver(PresentationObserver observer) { m_presentationObserver = std::move(observer); }

 protected:
  // ---- input (HostWindowInput.cpp) ------------------------------------------
  void RouteMouse(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleResizeBorder(UINT message, LPARAM lParam);
  int OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam);
  bool OnSysChar(UINT message, WPARAM wParam, LPARAM lParam);
  void OnSize(WPARAM wParam, LPARAM lParam);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  Element* HitTest(int x, int y) const;
  // Posts SC_MAXIMIZE or SC_RESTORE and hands the press to the system's move loop.
  void ToggleMaximize();

  // ---- painting (HostWindowCompose/Skin/Animation.cpp) ----------------------
  bool CreateSurfaces();
  void OnPaint();
  void RunCloseAnimation();
  static void CALLBACK FadeTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  // The host whose background this one borrows (skinSource), when it is a
  // live host window; else null.
  HostWindow* SkinLender() const;
  // One element's picture into the back buffer: its surface at its opacity
  // (halved when disabled, unless it draws its own disabled look), or, when
  // it is in a transition and `transitions` says Draw, the current frame.
  void DrawElement(Element* element, GpGraphics* graphics, TransitionFrames transitions);
  // The surface at `opacity` blended from the element's premultiplied copy,
  // the pixels GDI+ would draw; false when that cannot be done (a rectangle
  // off whole pixels, no copy), and GDI+ has to draw it.
  bool BlendElement(Element* element, GpGraphics* graphics, int opacity);
  // Before GDI+ (or GDI without the blend clip) draws on the back buffer.
  void LeaveDcToGdiPlus();
  // The blend clip follows the graphics' clip set to the element clip region.
  void FollowElementClip();
  // The element's children, clipped to its rectangle.
  void ComposeChildren(Element* element, GpGraphics* graphics, const std::function<void()>& compose);
  // `clip` is the clip's bounds at the time.
  void DrawTransitionFrame(Element* element, GpGraphics* graphics, const RectF& clip);
  // The window region of an ordinary window (none for kFrameStylePictureOnly).
  void ShapeWindow();
  // Blur behind `area` (client coordinates; empty switches the blur off)
  // where the desktop compositor offers it.
  void ApplyBlurBehind(const RECT& area);
  // UpdateLayeredWindow of a whole surface of width x height; the observer
  // is told `alpha`.
  void PresentLayered(HDC source, int width, int height, int alpha);
  void ReportPresentation(const RECT& rect, int alpha);

  // ---- life (HostWindow.cpp) ------------------------------------------------
  void OnDestroy();
  LRESULT PassOn(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMoved(Element* element, LPARAM repaint);
  LRESULT OnDispatchMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnRepaintMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnInvoke(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  void OnActivate(WPARAM wParam, LPARAM lParam);
  void OnMouseLeave(WPARAM wParam, LPARAM lParam);
  void ForgetElement(Element* element);
  static LRESULT CALLBACK ThunkedWindowProc(void* host, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  friend class Element;

  HWND m_window = nullptr;
  WNDPROC m_oldWndProc = nullptr;
  std::unique_ptr<WndProcThunk> m_thunk;
  Element* m_focus = nullptr;
  Element* m_hover = nullptr;
  Element* m_pressed = nullptr;
  bool m_pressActive = false;
  bool m_paintingSuspended = false;
  WindowDc m_windowDc;
  Surface m_backBuffer;
  Surface m_background;
  HWND m_skinSource = nullptr;
  GdipImagePtr m_backgroundImage;
  COLORREF m_backgroundColor = 0;
  Element* m_firstChild = nullptr;
  Element* m_lastChild = nullptr;
  int m_frameFlags = 0;
  HWND m_tooltipWindow = nullptr;
  int m_frameStyle = kFrameStyleRounded;
  int m_layeredAlpha = -1;
  int m_imageLayout = kImageOwnSize;
  int m_shadowColor = -1;
  bool m_resizable = false;
  bool m_draggable = true;
  bool m_fadeImageEdges = true;
  int m_closeAnimation = kAnimationNone;
  int m_width = 0;
  int m_height = 0;
  GdipRegionPtr m_elementClipRegion;
  RegionPtr m_elementClipGdi;  // GDI+'s own GDI region of m_elementClipRegion
  Element* m_keyboardFocus = nullptr;
  bool m_blurBehind = false;
  int m_spareOption = 1;
  HCURSOR m_defaultCursor = nullptr;
  RECT m_nineGridCenter{};
  Surface m_fade;
  int m_fadeAlpha = 0;
  bool m_mouseTracking = false;
  std::vector<std::pair<Element*, int>> m_accessKeys;
  std::unique_ptr<HostFrame> m_frame;
  UpdateQueue m_updateQueue;
  TOOLINFOA m_toolInfo{};
  PaintBackgroundCallback m_onPaintBackground;
  MessageHook m_messageHook;
  ElementCallback m_onMouseDown, m_onMouseUp, m_onClick, m_onDoubleClick, m_onRightDown, m_onRightUp,
      m_onMouseEnter, m_onMouseLeave, m_onSetFocus, m_onKillFocus;
  ResizeCallback m_onResize;
  PresentationObserver m_presentationObserver;
  bool m_closeAnimationRunning = false;  // painting
  BlendClip m_blendClip;                 // while composing
};
