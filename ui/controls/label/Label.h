#pragma once
// Label: a static text element. One text in one font and colour, on an
// optional gradient background with an optional frame, with an optional glow
// or outline behind the letters; a text change can run a repaint transition.
// It takes no input and is never clicked.
//
// Threads: every operation may be called from any thread (the search job sets
// the count label from its worker). A change is carried out on the host
// window's thread (Element::OnHostThread) and the caller waits for the
// repaint; before Create it is made at once on the calling thread. Readers
// take the label's lock.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ui/controls/common/OwnedFont.h"
#include "ui/core/Canvas.h"
#include "ui/core/Element.h"

struct LabelOptions {
  ARGB textColor = 0xD2000000;        // black at alpha 210
  int backgroundMode = 0;             // -1 none, else a LinearGradientMode
  ARGB backgroundStartColor = 0;      // 0: transparent
  ARGB backgroundEndColor = 0;        // 0: transparent
  bool wordWrap = false;
  bool autoContrast = false;          // white on dark, black on light, textColor's alpha
  // Any of the three given: the label makes its own font (missing family:
  // DefaultFont's; size 12 pixels; style regular). None: DefaultFont().
  std::optional<std::string> fontName;  // code-page-936 family name
  std::optional<int> fontSize;          // pixels
  std::optional<int> fontStyle;         // FontStyle bits
  int alignment = Gdiplus::StringAlignmentNear;
  int trimming = Gdiplus::StringTrimmingNone;
  int textEffect = Canvas::kTextPlain;  // kTextGlow or kTextOutline draw a halo
  ARGB effectColor = 0;                 // 0: automatic halo colour
  std::uint32_t borderStyle = Canvas::kFrameNone;  // a Canvas::DrawFrame style
  bool visible = true;
};

// A text change shown through a repaint transition.
struct TextTransition {
  int effect = kTransitionCrossFade;  // a TransitionEffect value
  int frames = 5;
  int interval = 60;  // milliseconds per frame
};

enum class VerticalAlignment : int { Top = 0, Centre = 1, Bottom = 2 };

class Label : public Element {
 public:
  Label() = default;
  ~Label() override;

  // The element base's own creation stays reachable (a bare element of
  // this class, without the class's set-up).
  using Element::Create;

  // Creates the label as a top-level element of the host of `hostWindow`, or
  // as a child of `parent`; `rect` in host client coordinates, `text` in the
  // local code page. Returns this, or null when the element base refuses.
  Label* Create(HWND hostWindow, const RectF& rect, std::string_view text, const LabelOptions& options = {});
  Label* Create(Element* parent, const RectF& rect, std::string_view text, const LabelOptions& options = {});

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The text in the local code page. Setting the same text again does
  // nothing; with a transition the label repaints through it even then.
  void Text(std::string_view text);
  void Text(std::string_view text, const TextTransition& transition);
  std::string Text() const;
  // The same in UTF-16 (no terminator in the string).
  void WideText(std::wstring_view text, std::optional<TextTransition> transition = std::nullopt);
  std::wstring WideText() const;

  // Property operations: a setter stores the value and repaints.
  ARGB TextColor() const { return m_textColor; }
  void TextColor(ARGB argb);
  ARGB EffectColor() const { return m_effectColor; }
  void EffectColor(ARGB argb);
  ARGB BackgroundStartColor() const { return m_backgroundStartColor; }
  void BackgroundStartColor(ARGB argb);
  ARGB BackgroundEndColor() const { return m_backgroundEndColor; }
  void BackgroundEndColor(ARGB argb);
  int BackgroundMode() const { return m_backgroundMode; }
  void BackgroundMode(int mode);
  VerticalAlignment VerticalAlign() const { return m_verticalAlignment; }
  void VerticalAlign(VerticalAlignment alignment);
  int TextEffect() const { return m_textEffect; }
  void TextEffect(int effect);
  std::uint32_t BorderStyle() const { return m_borderStyle; }
  void BorderStyle(std::uint32_t style);
  bool AutoContrast() const { return m_autoContrast; }
  void AutoContrast(bool on);
  // Wrapping sets the format's flags to NoFontFallback | MeasureTrailingSpaces
  // | NoClip | LineLimit, no wrapping to NoWrap.
  bool WordWrap() const { return m_wordWrap; }
  void WordWrap(bool on);

  // Font operations replace the font by one with the changed family, style
  // or size (pixels), then re-measure and repaint. The getters read the
  // current font.
  std::string FontName() const;
  void FontName(const std::string& family);
  int FontStyle() const;
  void FontStyle(int style);
  int FontSize() const;
  void FontSize(int pixels);
  // Takes the font over (null: back to DefaultFont()); re-measures, repaints.
  void Font(GdipFontPtr font);
  // The font in use, lent: the label's own or DefaultFont().
  GpFont* Font() const;
  // Deletes the label's own font (the label then uses DefaultFont(), which
  // it never deletes). Not named DeleteFont: windowsx.h makes that a macro.
  void DeleteOwnFont();

  // String format operations. Getters leave the format unchanged; alignment
  // and trimming do not re-measure, a new format does.
  int Alignment() const;
  void Alignment(int alignment);
  int Trimming() const;
  void Trimming(int trimming);
  int FormatFlags() const;
  void FormatFlags(int flags);
  void StringFormat(GdipStringFormatPtr format);
  GpStringFormat* StringFormat() const { return m_format.get(); }

  // Size of the text as last measured, rounded to whole pixels.
  int MeasuredWidth() const { return m_measuredWidth; }
  int MeasuredHeight() const { return m_measuredHeight; }
  void Measure();

 protected:
  // Called with the text's layout rectangle (surface coordinates) just before
  // the text is drawn.
  virtual void BeforeDrawText(const RectF& layout) { (void)layout; }
  // Sees every message first; anything but kNotHandled is the answer and the
  // label does nothing else.
  virtual int PreHandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    (void)message, (void)wParam, (void)lParam;
    return kNotHandled;
  }
  // Called after the first measurement at creation.
  virtual void OnCreated() {}
  void Paint();

 private:
  Label* CreateWith(HWND hostWindow, Element* parent, const RectF& rect, std::string_view text,
                    const LabelOptions& options);
  // Runs `change` on the host window's thread (at once before creation) and
  // waits for it.
  void Change(const std::function<void()>& change);
  template <typename T>
  void SetAndRepaint(T& member, T value);
  void ApplyText(std::wstring text, std::optional<TextTransition> transition);

  // The text is written on the UI thread and read from any thread.
  mutable std::mutex m_textLock;
  std::wstring m_text;
  OwnedFont m_font;
  GdipStringFormatPtr m_format;
  ARGB m_textColor = 0xD2000000;
  int m_backgroundMode = 0;
  ARGB m_backgroundStartColor = 0;
  ARGB m_backgroundEndColor = 0;
  bool m_wordWrap = false;
  VerticalAlignment m_verticalAlignment = VerticalAlignment::Centre;
  int m_textEffect = 0;
  std::uint32_t m_borderStyle = 0;
  bool m_autoContrast = false;
  ARGB m_effectColor = 0;
  int m_measuredWidth = 0;
  int m_measuredHeight = 0;
  bool m_pendingTransition = false;
  int m_pendingInterval = 0;
  int m_pendingFrames = 0;
};
