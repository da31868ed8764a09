#pragma once
// TextElement: the base of the clickable text controls (Button,
// SkinnedButton, RadioButton). It holds a caption with an optional access key
// ("是(&Y)": the '&' is hidden, the Y underlined and Alt+Y clicks the
// element), an optional image beside the caption, a font, colours and an
// optional glow, and paints itself in one of five states with a built-in
// button face. Subclasses supply three hooks (DrawBackground, DrawContent,
// PreHandleMessage) and may replace the face entirely.
//
//   pointer or focus event            state painted     fade
//   enter                             hover             4 frames
//   press                             pressed           none (content 1 px right and down)
//   release over the element          hover, then the   none
//                                     click (ELM_CLICK)
//   leave                             normal            4 frames
//   focus gained                      focused           none (dashed frame only after Tab)
//   focus lost                        normal            4 frames
//
// A disabled element takes no input; the host draws it at half opacity.
//
// Threads: every operation may be called from any thread; a change runs on
// the host window's thread (Element::OnHostThread) and the caller waits for
// the repaint. The caption is read under a lock; the other getters read
// single values that only the UI thread writes.

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/common/OwnedFont.h"
#include "ui/core/Canvas.h"
#include "ui/core/Element.h"

// The visual states Paint draws.
enum TextElementState : int {
  kTextStateFaint = -1,  // a washed-out face; no handler of the toolkit asks for it
  kTextStateNormal = 0,
  kTextStateHover = 1,
  kTextStatePressed = 2,
  kTextStateFocused = 3,
};

struct TextElementOptions {
  ARGB textColor = 0xD2000000;  // black at alpha 210
  // Any of the three given: the element makes its own font (missing family:
  // DefaultFont()'s; size 12 pixels; style regular). None: DefaultFont().
  std::optional<std::string> fontName;  // code-page-936 family name
  std::optional<int> fontSize;          // pixels
  std::optional<int> fontStyle;         // FontStyle bits
  int textEffect = Canvas::kTextPlain;  // kTextGlow or kTextOutline draw a halo
  ARGB effectColor = 0;                 // 0: automatic halo colour
  // Rounded face corners. Default: the host window's frameStyle is nonzero
  // (top-level element), square inside a parent element.
  std::optional<bool> rounded;
  bool visible = true;
};

class TextElement : public Element {
 public:
  // Whether a Paint puts its result on the screen (Element::BeginPaint's
  // commit): No draws into the surface only, as a transition frame needs.
  enum class Commit { No, Yes };

  TextElement() = default;
  ~TextElement() override;

  // The element base's own creation stays reachable (a bare element of
  // this class, without the class's set-up).
  using Element::Create;

  // Creates the element as a top-level element of the host of `hostWindow`,
  // or as the last child of `parent`; `rect` in host client coordinates,
  // `text` in the local code page. Returns this, or null when the element
  // base refuses (no host). An element already created returns itself.
  TextElement* Create(HWND hostWindow, const RectF& rect, std::string_view text,
                      const TextElementOptions& options = {});
  TextElement* Create(Element* parent, const RectF& rect, std::string_view text,
                      const TextElementOptions& options = {});

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The caption in the local code page. A caption that equals the current
  // one byte for byte changes nothing (no repaint); a new one is stored, its
  // access key registered again, and the element repaints.
  void Text(std::string_view text);
  std::string Text() const;
  // The same in UTF-16 (no terminator in the string).
  void WideText(std::wstring_view text);
  std::wstring WideText() const;
  // The access key of the caption: the character after its first '&'
  // (local code page), 0 when there is none.
  int AccessKey() const;

  // Property operations: a setter stores the value and repaints.
  ARGB TextColor() const { return m_textColor; }
  void TextColor(ARGB argb);
  int TextEffect() const { return m_textEffect; }
  void TextEffect(int effect);
  ARGB EffectColor() const { return m_effectColor; }
  void EffectColor(ARGB argb);
  bool Rounded() const { return m_rounded; }
  void Rounded(bool rounded);
  // White caption on a dark background and black on a light one, keeping
  // textColor's alpha.
  bool AutoContrast() const { return m_autoContrast; }
  void AutoContrast(bool on);
  // An encoded image (any format GDI+ decodes, with its own signature) shown
  // beside the caption; empty for none. The element keeps a copy.
  const std::vector<unsigned char>& Image() const { return m_image; }
  void Image(std::span<const unsigned char> bytes);
  // Arrangement of image and caption: Canvas::kImageLeftOfText ..
  // Canvas::kImageAtTop (0..6).
  int ImageLayout() const { return m_imageLayout; }
  void ImageLayout(int layout);
  // Shift of the arranged content and the gap between image and caption, in
  // pixels.
  int ContentOffsetX() const { return m_contentOffsetX; }
  void ContentOffsetX(int pixels);
  int ContentOffsetY() const { return m_contentOffsetY; }
  void ContentOffsetY(int pixels);
  int ImageSpacing() const { return m_imageSpacing; }
  void ImageSpacing(int pixels);

  // Font operations replace the font by one with the changed family, style or
  // size (pixels) and repaint; the old font is deleted unless it is
  // DefaultFont(), which nobody deletes. The getters read the current font.
  std::string FontName() const;
  void FontName(const std::string& family);
  int FontStyle() const;
  void FontStyle(int style);
  int FontSize() const;
  void FontSize(int pixels);
  // Takes the font over (null, or DefaultFont() itself: back to the shared
  // DefaultFont()); repaints.
  void Font(GdipFontPtr font);
  // The font in use, lent: the element's own or DefaultFont().
  GpFont* Font() const;
  // Deletes the element's own font (it then uses DefaultFont()). Not named
  // DeleteFont: windowsx.h makes that a macro.
  void DeleteOwnFont();

  // Takes the string format over (the old one is deleted); repaints. The
  // getter lends the format in use.
  void StringFormat(GdipStringFormatPtr format);
  GpStringFormat* StringFormat() const { return m_format.get(); }

  // The state last painted (TextElementState).
  int State() const { return m_state; }
  // Paints in `state` (stored for later paints), or in the stored state when
  // none is given. UI thread.
  void Paint(std::optional<int> state = std::nullopt, Commit commit = Commit::Yes);

 protected:
  // Called first by Paint, on the whole surface. True: the subclass drew its
  // own face and the built-in one is skipped.
  virtual bool DrawBackground(ElementPaint& paint, int state) {
    (void)paint, (void)state;
    return false;
  }
  // Called after the layout, before the image and caption are drawn; it may
  // move both rectangles (surface coordinates). True suppresses the dashed
  // focus frame.
  virtual bool DrawContent(ElementPaint& paint, int state, RectF& textRect, RectF& imageRect) {
    (void)paint, (void)state, (void)textRect, (void)imageRect;
    return false;
  }
  // Sees every message first; anything but kNotHandled is the answer and the
  // base does nothing else.
  virtual int PreHandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    (void)message, (void)wParam, (void)lParam;
    return kNotHandled;
  }

  // True when this element holds its host's focus that came through Tab.
  bool HasKeyboardFocus() const;

 private:
  TextElement* CreateWith(HWND hostWindow, Element* parent, const RectF& rect, std::string_view text,
                          const TextElementOptions& options);
  template <typename T>
  void SetAndRepaint(T& member, T value);
  void RegisterAccessKey();
  void DrawFace(GpGraphics* graphics, int state, const RectF& rect);
  void RepaintFading(int state);

  int m_state = kTextStateNormal;
  // Written on the UI thread only (read there without the lock), read from
  // any thread under it.
  mutable std::mutex m_textLock;
  std::wstring m_text;
  OwnedFont m_font;
  int m_textEffect = Canvas::kTextPlain;
  ARGB m_textColor = 0xD2000000;
  bool m_rounded = false;
  GdipStringFormatPtr m_format;
  ARGB m_effectColor = 0;
  bool m_autoContrast = false;
  std::vector<unsigned char> m_image;
  int m_imageLayout = Canvas::kImageLeftOfText;
  int m_contentOffsetX = 0;
  int m_contentOffsetY = 0;
  int m_imageSpacing = 0;
};
