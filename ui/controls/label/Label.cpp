// Label: creation, properties, measuring, painting and the message handler.
#include "ui/controls/label/Label.h"

#include <cmath>

#include "ui/controls/stringformat/StringFormatSpec.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"
#include "text/Encoding.h"

namespace {

// Used in place of NoWrap while word wrap is on; leaving NoWrap out is what lets GDI+ break lines,
// LineLimit lays out only lines that fit whole, and trailing spaces count in measurements.
constexpr int kWrappingFlags = Gdiplus::StringFormatFlagsNoFontFallback |
                               Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
                               Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsLineLimit;

}  // namespace

Label::~Label() {
  // Destroy here, while the label's own handler can still receive WM_DESTROY.
  Destroy();
}

Label* Label::Create(HWND hostWindow, const RectF& rect, std::string_view text, const LabelOptions& options) {
  return CreateWith(hostWindow, nullptr, rect, text, options);
}

Label* Label::Create(Element* parent, const RectF& rect, std::string_view text, const LabelOptions& options) {
  return CreateWith(nullptr, parent, rect, text, options);
}

Label* Label::CreateWith(HWND hostWindow, Element* parent, const RectF& rect, std::string_view text,
                         const LabelOptions& options) {
  // A second Create on a live label returns it unchanged; the new rect, text and options are
  // ignored.
  if (IsCreated()) return this;
  m_font.CreateFrom(options.fontName, options.fontSize, options.fontStyle);

  StringFormatSpec format;
  format.Create(Gdiplus::StringFormatFlagsNoWrap);
  format.Alignment(options.alignment);
  format.Trimming(options.trimming);
  format.HotkeyPrefix(Gdiplus::HotkeyPrefixNone);  // an '&' is drawn like any other character
  if (options.wordWrap) format.Flags(kWrappingFlags);
  m_format = format.Take();

  m_verticalAlignment = VerticalAlignment::Centre;
  m_textColor = options.textColor;
  m_backgroundMode = options.backgroundMode;
  m_backgroundStartColor = options.backgroundStartColor;
  m_backgroundEndColor = options.backgroundEndColor;
  m_wordWrap = options.wordWrap;
  m_autoContrast = options.autoContrast;
  m_textEffect = options.textEffect;
  m_effectColor = options.effectColor;
  m_borderStyle = options.borderStyle;
  m_pendingTransition = false;
  m_pendingFrames = m_pendingInterval = 0;
  {
    // m_text is only touched under m_textLock except in Paint, so WideText can read it from any
    // thread.
    std::lock_guard lock(m_textLock);
    m_text = TextToWide(text);
  }

  ElementOptions base;
  base.visible = options.visible;
  // Labels take no keyboard focus, so the focus messages below paint only if something makes the
  // element focusable later.
  base.focusable = false;
  base.transitionInterval = 0;
  base.transitionFrames = 0;
  // Returns this only when the element was made; on failure it returns nullptr, and the font,
  // format and fields set above are kept.
  Element* created = parent ? Element::Create(parent, rect, kKindLabel, base)
                            : Element::Create(hostWindow, rect, kKindLabel, base);
  return created ? this : nullptr;
}

// ---- text ------------------------------------------------------------------

void Label::Text(std::string_view text) { WideText(TextToWide(text)); }

void Label::Text(std::string_view text, const TextTransition& transition) { WideText(TextToWide(text), transition); }

std::string Label::Text() const { return Utf16ToText(WideText(), kCodePageAnsi); }

void Label::WideText(std::wstring_view text, std::optional<TextTransition> transition) {
  std::wstring copy(text);
  Change([&] { ApplyText(std::move(copy), transition); });
}

std::wstring Label::WideText() const {
  std::lock_guard lock(m_textLock);
  return m_text;
}

// With a transition the text is stored and redrawn even when equal, so the effect plays; without
// one, an equal text returns before anything is remeasured or redrawn, and any pending transition
// is cancelled.
void Label::ApplyText(std::wstring text, std::optional<TextTransition> transition) {
  if (transition) {
    m_pendingTransition = true;
    TransitionEffect(transition->effect);
    // Only recorded here: Paint hands the frames and interval to the element just before painting,
    // and ELM_TRANSITIONEND clears them.
    m_pendingFrames = transition->frames;
    m_pendingInterval = transition->interval;
  } else {
    m_pendingTransition = false;
    std::lock_guard lock(m_textLock);
    if (text == m_text) return;
  }
  {
    std::lock_guard lock(m_textLock);
    m_text = std::move(text);
  }
  // Remeasured before the redraw so Paint places the new text by its own height.
  Measure();
  if (IsCreated()) Redraw();
}

// Before the element exists the change runs at once on the calling thread; afterwards OnHostThread
// runs it, which is what lets Paint read m_text without the lock.
void Label::Change(const std::function<void()>& change) {
  if (!IsCreated()) {
    change();
    return;
  }
  OnHostThread(change);
}

// ---- properties ------------------------------------------------------------

// An unchanged value repaints too: a caller that sets a property expects the
// label to be current afterwards.
template <typename T>
void Label::SetAndRepaint(T& member, T value) {
  Change([&] {
    member = value;
    if (IsCreated()) Redraw();
  });
}

void Label::TextColor(ARGB argb) { SetAndRepaint(m_textColor, argb); }
void Label::EffectColor(ARGB argb) { SetAndRepaint(m_effectColor, argb); }
void Label::BackgroundStartColor(ARGB argb) { SetAndRepaint(m_backgroundStartColor, argb); }
void Label::BackgroundEndColor(ARGB argb) { SetAndRepaint(m_backgroundEndColor, argb); }
void Label::BackgroundMode(int mode) { SetAndRepaint(m_backgroundMode, mode); }
void Label::VerticalAlign(VerticalAlignment alignment) { SetAndRepaint(m_verticalAlignment, alignment); }
void Label::TextEffect(int effect) { SetAndRepaint(m_textEffect, effect); }
void Label::BorderStyle(std::uint32_t style) { SetAndRepaint(m_borderStyle, style); }
void Label::AutoContrast(bool on) { SetAndRepaint(m_autoContrast, on); }

void Label::WordWrap(bool on) {
  Change([&] {
    m_wordWrap = on;
    // Sets the whole flag set, so flags chosen through FormatFlags are replaced; without a format,
    // only m_wordWrap changes.
    if (m_format) gdip::GdipSetStringFormatFlags(m_format.get(), on ? kWrappingFlags : Gdiplus::StringFormatFlagsNoWrap);
    if (IsCreated()) Redraw();
  });
}

// ---- font ------------------------------------------------------------------

GpFont* Label::Font() const { return m_font.Get(); }

std::string Label::FontName() const { return m_font.Name(); }
int Label::FontStyle() const { return m_font.Style(); }
int Label::FontSize() const { return m_font.Size(); }

void Label::FontName(const std::string& family) { Font(m_font.Changed(family, std::nullopt, std::nullopt)); }
void Label::FontStyle(int style) { Font(m_font.Changed(std::nullopt, style, std::nullopt)); }
void Label::FontSize(int pixels) { Font(m_font.Changed(std::nullopt, std::nullopt, pixels)); }

// The glyphs of a new font change the text's extent, so the font is followed by a remeasure.
void Label::Font(GdipFontPtr font) {
  Change([&] {
    m_font.Replace(std::move(font));
    Measure();
    if (IsCreated()) Redraw();
  });
}

void Label::DeleteOwnFont() { m_font.Reset(); }

// ---- string format ---------------------------------------------------------

int Label::Alignment() const {
  Gdiplus::StringAlignment alignment = Gdiplus::StringAlignmentNear;
  if (m_format) gdip::GdipGetStringFormatAlign(m_format.get(), &alignment);
  return alignment;
}

void Label::Alignment(int alignment) {
  Change([&] {
    if (m_format) gdip::GdipSetStringFormatAlign(m_format.get(), static_cast<Gdiplus::StringAlignment>(alignment));
    if (IsCreated()) Redraw();
  });
}

int Label::Trimming() const {
  Gdiplus::StringTrimming trimming = Gdiplus::StringTrimmingNone;
  if (m_format) gdip::GdipGetStringFormatTrimming(m_format.get(), &trimming);
  return trimming;
}

void Label::Trimming(int trimming) {
  Change([&] {
    if (m_format) gdip::GdipSetStringFormatTrimming(m_format.get(), static_cast<Gdiplus::StringTrimming>(trimming));
    if (IsCreated()) Redraw();
  });
}

int Label::FormatFlags() const {
  INT flags = 0;
  if (m_format) gdip::GdipGetStringFormatFlags(m_format.get(), &flags);
  return flags;
}

void Label::FormatFlags(int flags) {
  Change([&] {
    // Replaces every flag, the wrapping ones included, while m_wordWrap stays as it was, and
    // Measure and Paint still choose their layout by m_wordWrap.
    if (m_format) gdip::GdipSetStringFormatFlags(m_format.get(), flags);
    if (IsCreated()) Redraw();
  });
}

// Takes ownership of the new format and remeasures, as the old one's flags and trimming no longer
// apply.
void Label::StringFormat(GdipStringFormatPtr format) {
  Change([&] {
    m_format = std::move(format);
    Measure();
    if (IsCreated()) Redraw();
  });
}

// ---- measuring and painting ------------------------------------------------

void Label::Measure() {
  GpGraphics* graphics = SurfaceGraphics();
  GpFont* font = Font();
  const std::wstring text = WideText();
  RectF layout;
  // With word wrap the layout stays all zero, so nothing bounds the measurement.
  if (!m_wordWrap) {
    // One line: as wide as the element, as high as one line of the font.
    layout = Bounds();
    Gdiplus::REAL lineHeight = 0;
    if (graphics && font) gdip::GdipGetFontHeight(font, graphics, &lineHeight);
    layout.Height = lineHeight;
  }
  RectF bounds;
  // Without a surface or font, or when measuring fails, the earlier measurements stay as they
  // were.
  if (!graphics || !font || !MeasureText(graphics, text.c_str(), font, layout, m_format.get(), bounds)) return;
  // Wine's GDI+ lays out no line at all when its line is a fraction of a
  // pixel taller than the font height it reports itself (larger fonts), and
  // measures nothing; a height of 0 means unbounded and measures the line.
  if (!m_wordWrap && !text.empty() && bounds.Height <= 0) {
    layout.Height = 0;
    MeasureText(graphics, text.c_str(), font, layout, m_format.get(), bounds);
  }
  m_measuredWidth = static_cast<int>(std::lround(bounds.Width));
  m_measuredHeight = static_cast<int>(std::lround(bounds.Height));
}

void Label::Paint() {
  // A text change with a transition hands its frames and interval to the element before the paint
  // begins, so this paint uses them.
  if (m_pendingTransition) {
    TransitionFrames(m_pendingFrames);
    TransitionInterval(m_pendingInterval);
  }
  ElementPaint paint;
  if (!BeginPaint(this, paint) || !paint.graphics) {
    EndPaint(this, paint);
    return;
  }
  GpGraphics* graphics = paint.graphics;
  const RectF area = paint.rect;
  if (m_borderStyle != Canvas::kFrameNone) Canvas::DrawFrame(graphics, area, m_borderStyle);
  // After the frame: opaque colours cover its top and left edges.
  if (m_backgroundMode != -1) {
    Canvas::FillGradientRect(graphics, area, m_backgroundStartColor, m_backgroundEndColor,
                             static_cast<Gdiplus::LinearGradientMode>(m_backgroundMode));
  }

  // Written on this thread only, so it is read without the lock.
  if (!m_text.empty()) {
    // Text keeps a 2-pixel margin on each side: an area of 100 by 30 at (0, 0) gives (2, 2, 96,
    // 26).
    const RectF inner(area.X + 2, area.Y + 2, area.Width - 4, area.Height - 4);
    Canvas::SetClipRect(graphics, inner, Gdiplus::CombineModeReplace);

    ARGB colour = m_textColor;
    if (m_autoContrast) {
      const class HostWindow* host = Host();
      const bool dark = host && Canvas::BackgroundIsDark(host->BackgroundImage(), host->BackgroundColor(), Bounds());
      // Keeps the text colour's alpha and turns the rest white on a dark background, black
      // otherwise: 0x80FF0000 becomes 0x80FFFFFF on dark.
      colour = (m_textColor & 0xFF000000u) | (dark ? 0x00FFFFFFu : 0x00000000u);
    }

    RectF layout;
    if (m_wordWrap) {
      Gdiplus::REAL lineHeight = 0;
      if (Font()) gdip::GdipGetFontHeight(Font(), graphics, &lineHeight);
      // Wrapped text is laid out taller than the inner area, the element's height plus a line and
      // 3 pixels, so that LineLimit still lays out a line only partly inside; the clip set above
      // cuts it off.
      layout = RectF(inner.X, inner.Y, inner.Width, Bounds().Height + lineHeight + 3);
    } else {
      const auto measured = static_cast<Gdiplus::REAL>(m_measuredHeight);
      // With inner Y 2, inner height 26 and a measured height of 16, centring gives y = 2 + 5 = 7;
      // Top gives 4 and Bottom 2 + 26 - 16 - 2 = 10.
      Gdiplus::REAL y = inner.Y + (inner.Height - measured) / 2;
      if (m_verticalAlignment == VerticalAlignment::Top) y = inner.Y + 2;
      if (m_verticalAlignment == VerticalAlignment::Bottom) y = inner.Y + inner.Height - measured - 2;
      // Position and width are cut to whole pixels, 7.5 becoming 7; the height is the measured
      // one, so a single line fills it.
      layout = RectF(std::trunc(inner.X), std::trunc(y), std::trunc(inner.Width), measured);
    }
    BeforeDrawText(layout);
    Canvas::DrawText(graphics, layout, m_text.c_str(), Font(), colour, m_format.get(), m_textEffect,
                     m_effectColor);
    // The clip is dropped first, since the focus frame runs along the area's edge, outside the
    // inner rectangle.
    Canvas::ResetClip(graphics);
    if (Host() && Host()->KeyboardFocus() == this) Canvas::DrawFrame(graphics, area, Canvas::kFrameDashed);
  }
  EndPaint(this, paint);
}

// ---- messages --------------------------------------------------------------

int Label::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // PreHandleMessage sees each message first; any answer other than kNotHandled ends handling
  // here.
  const int early = PreHandleMessage(message, wParam, lParam);
  if (early != kNotHandled) return early;
  switch (message) {
    case WM_CREATE:
      Measure();
      OnCreated();
      break;
    // Text, effect colour, font and format are released; the setters that check m_format then
    // leave GDI+ alone.
    case WM_DESTROY: {
      std::lock_guard lock(m_textLock);
      m_text.clear();
    }
      m_effectColor = 0;
      DeleteOwnFont();
      m_format.reset();
      break;
    case WM_PAINT:
      Paint();
      break;
    case ELM_SETFOCUS:
    case ELM_KILLFOCUS:
      if (Focusable()) Paint();
      break;
    case ELM_SIZE:
      // A new size changes the single-line layout width, so the text is remeasured; no repaint is
      // asked for here.
      Measure();
      break;
    case ELM_REFRESH:
      // Only auto-contrast labels repaint, since their text colour depends on the host's
      // background.
      if (m_autoContrast) Paint();
      break;
    case ELM_TRANSITIONEND:
      // Transitions are one-shot: the next repaint shows directly.
      m_pendingTransition = false;
      m_pendingInterval = m_pendingFrames = 0;
      TransitionFrames(0);
      TransitionInterval(0);
      break;
    default:
      break;
  }
  return kNotHandled;
}
