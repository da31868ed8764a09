// PictureElement: creation, image changes, painting and the frame timer.
#include "ui/controls/picture/PictureElement.h"

#include "ui/controls/picture/ImageFrames.h"
#include "ui/core/HostWindow.h"
#include "ui/core/ImageResources.h"

namespace {

// The delay (hundredths of a second) of a frame that has none of its own:
// images without a delay property, or with fewer delays than frames.
constexpr std::uint32_t kDefaultDelay = 10;

}  // namespace

PictureElement::~PictureElement() {
  // Destroy here, while this class's handler still receives WM_DESTROY.
  Destroy();
  ReleaseImage();
}

PictureElement* PictureElement::Create(HWND hostWindow, const RectF& rect, std::span<const unsigned char> bytes,
                                       const PictureOptions& options) {
  if (IsCreated()) return this;
  LoadBytes(bytes);
  return CreateWith(hostWindow, nullptr, rect, options);
}

PictureElement* PictureElement::Create(Element* parent, const RectF& rect, std::span<const unsigned char> bytes,
                                       const PictureOptions& options) {
  if (IsCreated()) return this;
  LoadBytes(bytes);
  return CreateWith(nullptr, parent, rect, options);
}

PictureElement* PictureElement::CreateFromIcon(HWND hostWindow, const RectF& rect, HICON icon,
                                               const PictureOptions& options) {
  if (IsCreated()) return this;
  return CreateWith(hostWindow, nullptr, rect, TakeIcon(icon, options));
}

PictureElement* PictureElement::CreateFromIcon(Element* parent, const RectF& rect, HICON icon,
                                               const PictureOptions& options) {
  if (IsCreated()) return this;
  return CreateWith(nullptr, parent, rect, TakeIcon(icon, options));
}

// Makes the icon the picture; an icon has one frame and no nine-grid.
PictureOptions PictureElement::TakeIcon(HICON icon, const PictureOptions& options) {
  ReleaseImage();
  m_image = BitmapFromIcon(icon).release();
  PictureOptions iconOptions = options;
  iconOptions.animate = false;
  iconOptions.fixZeroDelays = false;
  iconOptions.nineGridCenter = RECT{};
  return iconOptions;
}

// The image (or none) is loaded; sets up the rest and creates the element,
// whose first WM_PAINT draws frame 1.
PictureElement* PictureElement::CreateWith(HWND hostWindow, Element* parent, const RectF& rect,
                                           const PictureOptions& options) {
  m_animate = options.animate;
  m_borderStyle = options.borderStyle;
  m_frameCount = ImageFrameCount(m_image);
  if (m_frameCount == 0 && m_image) m_frameCount = 1;
  m_currentFrame = m_frameCount > 0 ? 1 : 0;
  m_drawMode = options.drawMode;
  m_backgroundColor = options.backgroundColor;
  ImageFrameDelays(m_image, m_frameDelays);
  if (m_frameDelays.empty() && m_image) m_frameDelays = {kDefaultDelay};
  m_fixZeroDelays = options.fixZeroDelays;
  m_nineGridCenter = options.nineGridCenter;
  m_pendingEffect = -1;
  m_frameTimerInterval = 0;
  FixZeroDelays();

  ElementOptions base;
  base.visible = options.visible;
  base.focusable = true;
  Element* created = parent ? Element::Create(parent, rect, kKindPicture, base)
                            : Element::Create(hostWindow, rect, kKindPicture, base);
  return created ? this : nullptr;
}

void PictureElement::LoadBytes(std::span<const unsigned char> bytes) {
  ReleaseImage();
  m_imageBytes.assign(bytes.begin(), bytes.end());
  // Decoded with its memory and stream, so that every frame stays readable.
  m_image = ImageFromBytes(m_imageBytes, false, &m_memory, &m_stream);
}

void PictureElement::ReleaseImage() {
  ImageFree(m_image, m_memory, m_stream);
  m_imageBytes.clear();
  m_frameDelays.clear();
}

void PictureElement::FixZeroDelays() {
  if (!m_fixZeroDelays) return;
  for (auto& delay : m_frameDelays) {
    if (delay == 0) delay = kDefaultDelay;
  }
}

void PictureElement::Change(const std::function<void()>& change) {
  if (!IsCreated()) {
    change();
    return;
  }
  OnHostThread(change);
}

// ---- operations ------------------------------------------------------------

void PictureElement::Animate(bool animate) {
  Change([&] {
    m_currentFrame = m_frameCount > 0 ? 1 : 0;
    m_animate = animate;
    if (IsCreated()) Redraw();
  });
}

std::vector<unsigned char> PictureElement::Image() const { return m_imageBytes; }

void PictureElement::Image(std::span<const unsigned char> bytes, std::optional<ImageTransition> transition,
                           RedrawOption redraw) {
  Change([&] {
    m_pendingEffect = transition ? transition->effect : -1;
    TransitionEffect(m_pendingEffect);
    LoadBytes(bytes);
    m_frameCount = ImageFrameCount(m_image);
    if (m_frameCount == 0 && m_image) m_frameCount = 1;
    m_currentFrame = m_frameCount > 0 ? 1 : 0;
    // No fallback list here: a missing delay property leaves the list empty.
    ImageFrameDelays(m_image, m_frameDelays);
    FixZeroDelays();
    if (redraw == RedrawOption::Yes && IsCreated()) {
      if (transition) {
        TransitionFrames(transition->frames);
        TransitionInterval(transition->interval);
      }
      Element::Redraw();
    }
  });
}

void PictureElement::BackgroundColor(ARGB argb) {
  Change([&] {
    m_backgroundColor = argb;
    if (IsCreated()) Redraw();
  });
}

// ---- painting --------------------------------------------------------------

void PictureElement::Paint() {
  if (Disabled()) {
    // The base shows the last picture at half opacity; only the count moves,
    // so the animation goes on from there once the element is enabled.
    m_currentFrame += 1;
    return;
  }
  if (m_currentFrame != 0 && (m_currentFrame > m_frameCount || !m_animate)) m_currentFrame = 1;

  ElementPaint paint;
  if (BeginPaint(this, paint) && paint.graphics) {
    GpGraphics* graphics = paint.graphics;
    const RectF area(0, 0, paint.rect.Width, paint.rect.Height);
    if (m_backgroundColor != 0) {
      const GdipSolidFillPtr brush = Canvas::MakeSolidBrush(m_backgroundColor);
      gdip::GdipFillRectangle(graphics, brush.get(), 0, 0, area.Width - 1, area.Height - 1);
    }
    if (m_image) {
      if (m_frameCount > 1) SelectImageFrame(m_image, m_currentFrame - 1);
      switch (m_drawMode) {
        case kPictureOwnSize:
          Canvas::DrawImageCentered(graphics, m_image, RectF(0, 0, 0, 0), Canvas::Centred::No);
          break;
        case kPictureStretch:
          Canvas::DrawImage(graphics, m_image, area);
          break;
        case kPictureCentred:
          Canvas::DrawImageCentered(graphics, m_image, area, Canvas::Centred::Yes);
          break;
        case kPictureNineGrid:
          if (IsRectEmpty(&m_nineGridCenter)) {
            Canvas::DrawImageCentered(graphics, m_image, RectF(0, 0, 0, 0), Canvas::Centred::No);
          } else {
            const RECT& c = m_nineGridCenter;
            Canvas::DrawImageNineGrid(graphics, m_image, area,
                                      RectF(static_cast<float>(c.left), static_cast<float>(c.top),
                                            static_cast<float>(c.right - c.left),
                                            static_cast<float>(c.bottom - c.top)));
          }
          break;
        default:
          break;
      }
    }
    if (m_borderStyle != Canvas::kFrameNone) Canvas::DrawFrame(graphics, area, m_borderStyle);
    if (Host() && Host()->KeyboardFocus() == this) Canvas::DrawFrame(graphics, area, Canvas::kFrameDashed);
  }
  EndPaint(this, paint);

  if (m_frameCount < 2) {
    m_currentFrame += 1;  // set back to 1 by the next paint
    return;
  }
  KillTimer(HostWindow(), FrameTimerId());
  m_currentFrame += 1;
  if (m_currentFrame > m_frameCount || !m_animate) m_currentFrame = 1;
  // The interval is the delay of the frame the next paint draws.
  const std::size_t index = static_cast<std::size_t>(m_currentFrame - 1);
  const std::uint32_t delay = index < m_frameDelays.size() ? m_frameDelays[index] : kDefaultDelay;
  m_frameTimerInterval = static_cast<int>(delay * 10);
  SetTimer(HostWindow(), FrameTimerId(), static_cast<UINT>(m_frameTimerInterval), nullptr);
}

// ---- messages --------------------------------------------------------------

int PictureElement::HandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_PAINT:
    case ELM_SHOW:
      Paint();
      break;
    case WM_TIMER:
      // During an image-change transition the frames wait; the timer runs on.
      if (m_pendingEffect != -1) break;
      if (!m_animate || m_frameCount <= 0) {
        KillTimer(HostWindow(), FrameTimerId());
        break;
      }
      Paint();
      break;
    case ELM_TRANSITIONEND:
      // Transitions are one-shot.
      TransitionFrames(0);
      m_pendingEffect = -1;
      break;
    case WM_DESTROY:
      // A multi-frame image sets the timer at its first paint even without
      // animation; killed here in every case, it cannot outlive the element
      // and tick for a later one at the same address.
      KillTimer(HostWindow(), FrameTimerId());
      if (m_animate) {
        m_currentFrame = m_frameCount = 0;
        m_animate = false;
        m_fixZeroDelays = false;
      }
      ReleaseImage();
      break;
    default:
      break;
  }
  return kNotHandled;
}
