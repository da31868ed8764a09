// TextElement: creation, caption and access key, properties, fonts, painting
// (built-in face, layout, caption, focus frame) and the message handler.
#include "ui/controls/textelement/TextElement.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/stringformat/StringFormatSpec.h"
#include "ui/core/HostWindow.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Toolkit.h"
#include "text/Encoding.h"

namespace {

constexpr int kTransitionInterval = 60;  // milliseconds per fade frame
constexpr int kFadeFrames = 4;           // hover, leave and focus loss fade
constexpr int kPressShift = 1;           // pressed content moves right and down

// Face geometry: the clip of a rounded face and the corners of its fill and
// outlines.
constexpr Gdiplus::REAL kFaceClipCorner = 4;
constexpr Gdiplus::REAL kFaceCorner = 3;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFaceGrey = RGB(0xEC, 0xEC, 0xEC);

// The colours of the built-in face in one state; gradient alphas apply to the
// host's background colour.
struct FaceColours {
  COLORREF fill;
  int fillAlpha;
  int gradientTopAlpha;
  int gradientBottomAlpha;
  int outerAlpha;  // black
  int innerAlpha;  // white
  int bottomAlpha;  // black
};

FaceColours FaceFor(int state) {
  switch (state) {
    case kTextStateHover: return {kFaceGrey, 204, 21, 153, 70, 51, 30};
    case kTextStatePressed: return {kFaceGrey, 204, 153, 21, 70, 51, 10};
    case kTextStateFocused: return {kFaceGrey, 204, 51, 153, 80, 61, 25};
    case kTextStateFaint: return {kWhite, 51, 51, 51, 35, 30, 0};
    default: return {kFaceGrey, 204, 0, 102, 80, 51, 25};
  }
}

RectF Shrunk(const RectF& rect, Gdiplus::REAL by) {
  return RectF(rect.X + by, rect.Y + by, rect.Width - 2 * by, rect.Height - 2 * by);
}

}  // namespace

TextElement::~TextElement() {
  // Destroy here, while this class's handler can still receive WM_DESTROY.
  // Subclasses with their own WM_DESTROY work destroy in their destructors.
  Destroy();
}

// ---- creation ----------------------------------------------------------------

TextElement* TextElement::Create(HWND hostWindow, const RectF& rect, std::string_view text,
                                 const TextElementOptions& options) {
  return CreateWith(hostWindow, nullptr, rect, text, options);
}

TextElement* TextElement::Create(Element* parent, const RectF& rect, std::string_view text,
                                 const TextElementOptions& options) {
  return CreateWith(nullptr, parent, rect, text, options);
}

TextElement* TextElement::CreateWith(HWND hostWindow, Element* parent, const RectF& rect, std::string_view text,
                                     const TextElementOptions& options) {
  if (IsCreated()) return this;
  m_font.CreateFrom(options.fontName, options.fontSize, options.fontStyle);

  // '&' hides itself and underlines the next character: the access key.
  m_format = StringFormatSpec::SingleLine(Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingNone,
                                          Gdiplus::HotkeyPrefixShow);

  bool rounded = false;
  if (options.rounded) {
    rounded = *options.rounded;
  } else if (!parent) {
    const class HostWindow* host = HostWindow::FromWindow(hostWindow);
    rounded = host && host->FrameStyle() != 0;
  }
  m_rounded = rounded;
  m_state = kTextStateNormal;
  m_textColor = options.textColor;
  m_textEffect = options.textEffect;
  m_effectColor = options.effectColor;
  m_autoContrast = false;
  m_image.clear();
  m_imageLayout = Canvas::kImageLeftOfText;
  m_contentOffsetX = m_contentOffsetY = m_imageSpacing = 0;
  {
    std::lock_guard lock(m_textLock);
    m_text = TextToWide(text);
  }

  ElementOptions base;
  base.visible = options.visible;
  base.focusable = true;
  base.cursor = nullptr;
  base.transitionInterval = kTransitionInterval;
  base.transitionFrames = 0;
  Element* created = parent ? Element::Create(parent, rect, kKindTextElement, base)
                            : Element::Create(hostWindow, rect, kKindTextElement, base);
  return created ? this : nullptr;
}

// ---- caption and access key -----------------------------------------------------

void TextElement::Text(std::string_view text) { WideText(TextToWide(text)); }

std::string TextElement::Text() const { return Utf16ToText(WideText(), kCodePageAnsi); }

std::wstring TextElement::WideText() const {
  std::lock_guard lock(m_textLock);
  return m_text;
}

void TextElement::WideText(std::wstring_view text) {
  OnHostThread([&] {
    if (text == m_text) return;
    {
      std::lock_guard lock(m_textLock);
      m_text = std::wstring(text);
    }
    if (!IsCreated()) return;
    RegisterAccessKey();
    Redraw();
  });
}

int TextElement::AccessKey() const {
  const std::string text = Text();
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      ++i;  // a double-byte character: its trail byte is no '&'
      continue;
    }
    if (byte != '&') continue;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    // "&&" draws one literal '&' and is no access key.
    if (next == '&') {
      ++i;
      continue;
    }
    // The host matches a key by its low byte, which for a double-byte
    // character would be a trail byte that may equal an ASCII letter; such
    // a character cannot be typed with Alt anyway, so it gives no key.
    return next < 0x80 ? next : 0;
  }
  return 0;
}

void TextElement::RegisterAccessKey() {
  if (!HostWindow()) return;
  SendMessageW(HostWindow(), HWM_SETHOTKEY, reinterpret_cast<WPARAM>(this), AccessKey());
}

// ---- properties ------------------------------------------------------------------

template <typename T>
void TextElement::SetAndRepaint(T& member, T value) {
  OnHostThread([&] {
    member = value;
    if (IsCreated()) Redraw();
  });
}

void TextElement::TextColor(ARGB argb) { SetAndRepaint(m_textColor, argb); }
void TextElement::TextEffect(int effect) { SetAndRepaint(m_textEffect, effect); }
void TextElement::EffectColor(ARGB argb) { SetAndRepaint(m_effectColor, argb); }
void TextElement::Rounded(bool rounded) { SetAndRepaint(m_rounded, rounded); }
void TextElement::AutoContrast(bool on) { SetAndRepaint(m_autoContrast, on); }
void TextElement::ImageLayout(int layout) { SetAndRepaint(m_imageLayout, layout); }
void TextElement::ContentOffsetX(int pixels) { SetAndRepaint(m_contentOffsetX, pixels); }
void TextElement::ContentOffsetY(int pixels) { SetAndRepaint(m_contentOffsetY, pixels); }
void TextElement::ImageSpacing(int pixels) { SetAndRepaint(m_imageSpacing, pixels); }

void TextElement::Image(std::span<const unsigned char> bytes) {
  SetAndRepaint(m_image, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// ---- font and string format --------------------------------------------------------

GpFont* TextElement::Font() const { return m_font.Get(); }

std::string TextElement::FontName() const { return m_font.Name(); }
int TextElement::FontStyle() const { return m_font.Style(); }
int TextElement::FontSize() const { return m_font.Size(); }

void TextElement::FontName(const std::string& family) { Font(m_font.Changed(family, std::nullopt, std::nullopt)); }
void TextElement::FontStyle(int style) { Font(m_font.Changed(std::nullopt, style, std::nullopt)); }
void TextElement::FontSize(int pixels) { Font(m_font.Changed(std::nullopt, std::nullopt, pixels)); }

void TextElement::Font(GdipFontPtr font) {
  OnHostThread([&] {
    m_font.Replace(std::move(font));
    if (IsCreated()) Redraw();
  });
}

void TextElement::DeleteOwnFont() {
  OnHostThread([&] { m_font.Reset(); });
}

void TextElement::StringFormat(GdipStringFormatPtr format) {
  OnHostThread([&] {
    m_format = std::move(format);
    if (IsCreated()) Redraw();
  });
}

// ---- painting ------------------------------------------------------------------------

bool TextElement::HasKeyboardFocus() const {
  const class HostWindow* host = Host();
  return host && host->KeyboardFocus() == this;
}

// The built-in face: a light fill, a vertical gradient of the host's colour,
// a dark outer and a light inner outline, and a line along the bottom edge.
void TextElement::DrawFace(GpGraphics* graphics, int state, const RectF& rect) {
  const FaceColours face = FaceFor(state);
  const COLORREF hostColour = Host() ? Host()->BackgroundColor() : kWhite;
  RectF body = rect;
  body.Height -= 1;  // the bottom row is the bottom line's
  if (m_rounded) {
    const GdipPathPtr clip = Canvas::RoundRectPath(body, kFaceClipCorner, Gdiplus::FillModeAlternate);
    Canvas::SetClipPath(graphics, clip.get(), Gdiplus::CombineModeReplace);
  }
  Canvas::FillRoundRect(graphics, body, kFaceCorner, Canvas::ArgbFromColor(face.fill, face.fillAlpha));
  Canvas::FillGradientRect(graphics, body, Canvas::ArgbFromColor(hostColour, face.gradientTopAlpha),
                           Canvas::ArgbFromColor(hostColour, face.gradientBottomAlpha),
                           Gdiplus::LinearGradientModeVertical);
  const ARGB outer = Canvas::ArgbFromColor(kBlack, face.outerAlpha);
  const ARGB inner = Canvas::ArgbFromColor(kWhite, face.innerAlpha);
  if (m_rounded) {
    Canvas::ResetClip(graphics);
    Canvas::DrawRoundRect(graphics, body, kFaceCorner, outer, Gdiplus::DashStyleSolid);
    Canvas::DrawRoundRect(graphics, Shrunk(body, 1), kFaceCorner, inner, Gdiplus::DashStyleSolid);
  } else {
    // A colour as the style value draws a plain one-pixel frame.
    Canvas::DrawFrame(graphics, body, outer);
    Canvas::DrawFrame(graphics, Shrunk(body, 1), inner);
  }
  Canvas::DrawLine(graphics, Canvas::ArgbFromColor(kBlack, face.bottomAlpha), 1, rect.Height - 1, rect.Width - 2,
                   rect.Height - 1);
}

void TextElement::Paint(std::optional<int> state, Commit commit) {
  if (state) m_state = *state;
  const int shown = m_state;
  ElementPaint paint;
  if (!BeginPaint(this, paint, std::nullopt, commit == Commit::Yes) || !paint.graphics) {
    EndPaint(this, paint);
    return;
  }
  GpGraphics* graphics = paint.graphics;
  const RectF whole(0, 0, Bounds().Width, Bounds().Height);
  if (!DrawBackground(paint, shown)) DrawFace(graphics, shown, whole);

  const RectF inner = Shrunk(whole, 1);
  Canvas::SetClipRect(graphics, inner, Gdiplus::CombineModeReplace);
  GdipImagePtr image(m_image.empty() ? nullptr : ImageFromBytes(m_image));

  RectF measured;
  if (!m_text.empty() && Font()) {
    Canvas::MeasureTextRange(graphics, m_text.c_str(), Font(), m_format.get(), 0, static_cast<int>(m_text.size()),
                             inner, measured);
    // Wine's GDI+ leaves the last character out of a range that ends the
    // string, and drawing then clips that character away; the string's own
    // bounds are never narrower than what is drawn.
    RectF whole;
    if (MeasureText(graphics, m_text.c_str(), Font(), inner, m_format.get(), whole)) {
      measured.Width = std::max(measured.Width, whole.Width);
      measured.Height = std::max(measured.Height, whole.Height);
    }
  }
  RectF textRect, imageRect;
  Canvas::LayoutImageAndText(image.get(), m_imageLayout, inner, Gdiplus::SizeF(measured.Width, measured.Height),
                             static_cast<Gdiplus::REAL>(m_contentOffsetX),
                             static_cast<Gdiplus::REAL>(m_contentOffsetY),
                             static_cast<Gdiplus::REAL>(m_imageSpacing), textRect, imageRect);
  if (shown == kTextStatePressed) {
    textRect.Offset(kPressShift, kPressShift);
    imageRect.Offset(kPressShift, kPressShift);
  }
  const bool ownFocusLook = DrawContent(paint, shown, textRect, imageRect);

  if (image) Canvas::DrawImageCentered(graphics, image.get(), imageRect, Canvas::Centred::No);
  image.reset();
  if (!m_text.empty()) {
    ARGB colour = m_textColor;
    if (m_autoContrast) {
      const class HostWindow* host = Host();
      const bool dark = host && Canvas::BackgroundIsDark(host->BackgroundImage(), host->BackgroundColor(), Bounds());
      colour = (m_textColor & 0xFF000000u) | (dark ? 0x00FFFFFFu : 0x00000000u);
    }
    Canvas::DrawText(graphics, textRect, m_text.c_str(), Font(), colour, m_format.get(), m_textEffect,
                     m_effectColor);
  }
  Canvas::ResetClip(graphics);
  if (!ownFocusLook && HasKeyboardFocus()) {
    Canvas::DrawFrame(graphics, RectF(2, 2, whole.Width - 4, whole.Height - 5), Canvas::kFrameDashed);
  }
  EndPaint(this, paint);
}

// Hover, leave and the loss of the focus fade over a few frames; the next
// paint shows at once again (ELM_TRANSITIONEND clears the frames).
void TextElement::RepaintFading(int state) {
  TransitionFrames(kFadeFrames);
  Paint(state);
}

// ---- messages ----------------------------------------------------------------------

int TextElement::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int early = PreHandleMessage(message, wParam, lParam);
  if (early != kNotHandled) return early;
  switch (message) {
    case WM_CREATE:
      RegisterAccessKey();
      break;
    case WM_DESTROY:
      m_format.reset();
      m_font.Reset();
      break;
    case WM_PAINT:
      Paint();
      break;
    // Presses, releases and focus gain switch at once, also while a fade is
    // still running: a fade cut short leaves its frames set.
    case WM_LBUTTONDOWN:
      if (Focusable()) {
        TransitionFrames(0);
        Paint(kTextStatePressed);
      }
      break;
    case WM_LBUTTONUP:
      if (Focusable()) {
        TransitionFrames(0);
        Paint(kTextStateHover);
      }
      break;
    case ELM_SETFOCUS:
      TransitionFrames(0);
      Paint(kTextStateFocused);
      break;
    case ELM_KILLFOCUS:
    case ELM_MOUSELEAVE:
      RepaintFading(kTextStateNormal);
      break;
    case ELM_MOUSEENTER:
      RepaintFading(kTextStateHover);
      break;
    case ELM_REFRESH:
      if (Kind() == kKindTextElement) Paint();
      break;
    case ELM_TRANSITIONEND:
      TransitionFrames(0);
      break;
    default:
      break;
  }
  return kNotHandled;
}
