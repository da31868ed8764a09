#pragma once
// PictureElement: one image in an element, from encoded bytes (any format
// GDI+ decodes; the frames of an animated GIF play with their own delays) or
// from an icon handle (kept with its alpha channel). The image can be placed
// at its own size, stretched, centred or drawn as a nine-grid, over a
// background colour and inside a frame; an image change can run a repaint
// transition.
//
// Animation: every paint of a multi-frame image draws the current frame,
// moves on to the next and sets the element's one frame timer (a window timer
// on the host window whose id is the element) to the next frame's delay. With
// animation off the next tick kills the timer and frame 1 stays.
//
// Threads: operations may be called from any thread; changes run on the host
// window's thread (the element sends itself a private message through the
// host and the caller waits). The frame timer runs on the UI thread.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ui/core/Canvas.h"
#include "ui/core/Element.h"

enum PictureDrawMode : int {
  kPictureOwnSize = 0,  // at its own size at the top-left corner
  kPictureStretch = 1,  // over the whole element
  kPictureCentred = 2,  // at its own size, centred
  kPictureNineGrid = 3, // nine-grid around nineGridCenter (own size when that is empty)
  // any other value draws no image
};

struct PictureOptions {
  bool animate = false;            // play the frames of an animated image
  ARGB backgroundColor = 0;        // filled behind the image; 0 none
  bool fixZeroDelays = false;      // frame delays of 0 become 10 (100 ms)
  int drawMode = kPictureStretch;
  RECT nineGridCenter{};           // the stretchable middle in image pixels
  std::uint32_t borderStyle = Canvas::kFrameNone;  // a Canvas::DrawFrame style
  bool visible = true;
};

// An image change shown through a repaint transition.
struct ImageTransition {
  int effect = kTransitionCrossFade;  // a TransitionEffect value
  int frames = 5;
  int interval = 60;  // milliseconds per frame
};

class PictureElement : public Element {
 public:
  PictureElement() = default;
  ~PictureElement() override;

  // The element base's own creation stays reachable (a bare element of
  // this class, without the class's set-up).
  using Element::Create;

  // Creates the picture from encoded bytes (copied) as a top-level element of
  // the host of `hostWindow` or as a child of `parent`; `rect` in host client
  // coordinates. Bytes that do not decode give a picture without an image.
  // Returns this, or null when the element base refuses.
  PictureElement* Create(HWND hostWindow, const RectF& rect, std::span<const unsigned char> bytes,
                         const PictureOptions& options = {});
  PictureElement* Create(Element* parent, const RectF& rect, std::span<const unsigned char> bytes,
                         const PictureOptions& options = {});
  // The same from an icon (converted; the caller keeps the icon). animate,
  // fixZeroDelays and nineGridCenter of the options are not used.
  PictureElement* CreateFromIcon(HWND hostWindow, const RectF& rect, HICON icon, const PictureOptions& options = {});
  PictureElement* CreateFromIcon(Element* parent, const RectF& rect, HICON icon, const PictureOptions& options = {});

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Turning animation on or off restarts at frame 1 and repaints.
  bool Animate() const { return m_animate; }
  void Animate(bool animate);

  // A copy of the bytes last given (empty for an icon picture).
  std::vector<unsigned char> Image() const;
  // Replaces the image; with a transition the old picture changes into the
  // new one through it. A running frame timer is left alone; its ticks are
  // ignored until the transition has ended.
  void Image(std::span<const unsigned char> bytes, std::optional<ImageTransition> transition = std::nullopt,
             RedrawOption redraw = RedrawOption::Yes);

  ARGB BackgroundColor() const { return m_backgroundColor; }
  void BackgroundColor(ARGB argb);

  // Frames: count in the time dimension (1 for a still image, 0 without an
  // image); the 1-based frame the next paint draws (0 without an image);
  // delays in hundredths of a second.
  int FrameCount() const { return m_frameCount; }
  int CurrentFrame() const { return m_currentFrame; }
  std::vector<std::uint32_t> FrameDelays() const { return m_frameDelays; }
  // The interval the frame timer was last set to, in milliseconds; 0 before.
  int FrameTimerInterval() const { return m_frameTimerInterval; }

 private:
  PictureOptions TakeIcon(HICON icon, const PictureOptions& options);
  PictureElement* CreateWith(HWND hostWindow, Element* parent, const RectF& rect, const PictureOptions& options);
  void Change(const std::function<void()>& change);
  void LoadBytes(std::span<const unsigned char> bytes);
  void FixZeroDelays();
  void Paint();
  void ReleaseImage();
  UINT_PTR FrameTimerId() const { return reinterpret_cast<UINT_PTR>(this); }

  std::vector<unsigned char> m_imageBytes;
  // The image as decoded, with the memory and stream it keeps reading its
  // frames from; freed together (ImageFree).
  GpImage* m_image = nullptr;
  HGLOBAL m_memory = nullptr;
  IStream* m_stream = nullptr;
  bool m_animate = false;
  std::uint32_t m_borderStyle = 0;
  int m_currentFrame = 0;
  int m_frameCount = 0;
  ARGB m_backgroundColor = 0;
  std::vector<std::uint32_t> m_frameDelays;
  int m_drawMode = kPictureStretch;
  bool m_fixZeroDelays = false;
  RECT m_nineGridCenter{};
  int m_pendingEffect = -1;  // the effect of a running image-change transition
  int m_frameTimerInterval = 0;
};
