// EditBox: creation, the text, keys, typing, the clipboard, the input method,
// focus, the context menu and the message handler.
#include "ui/controls/editbox/EditBox.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>

#include "ui/controls/common/Clipboard.h"
#include "ui/controls/editbox/DbcsText.h"
#include "ui/controls/editbox/EditContextMenu.h"
#include "ui/controls/stringformat/StringFormatSpec.h"
#include "ui/core/Canvas.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"
#include "text/Encoding.h"

namespace {

constexpr int kDefaultFontPixels = 12;
constexpr WPARAM kFirstTypedCode = 28;  // WM_CHAR codes below are controls
constexpr WPARAM kLastTypedCode = 126;  // above come through the input method
constexpr std::string_view kCrLf = "\r\n";

bool IsDigit(WPARAM c) { return c >= '0' && c <= '9'; }

// An inserted text as the buffer will keep it: a single-line box takes what
// comes before the first line break; lone LFs vanish.
std::string NormaliseInsertion(std::string_view text, EditLines lines) {
  if (lines == EditLines::Single) text = text.substr(0, std::min(text.find(kCrLf), text.size()));
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) continue;
    kept.push_back(text[i]);
  }
  return kept;
}

// The longest prefix of `text` of at most `bytes` bytes that ends on a
// character boundary and does not split a CR LF.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + static_cast<std::size_t>(dbcs::CharacterBytes(text, end));
    if (next > bytes) break;
    end = next;
  }
  if (end > 0 && end < text.size() && text[end - 1] == '\r' && text[end] == '\n') --end;
  return text.substr(0, end);
}

}  // namespace

EditBox::~EditBox() { Destroy(); }

// ---- creation --------------------------------------------------------------------

EditBox* EditBox::Create(HWND hostWindow, const RectF& rect, const EditBoxOptions& options) {
  if (IsCreated()) return this;
  if (!Prepare(options)) return nullptr;
  ElementOptions element;
  element.visible = options.visible;
  element.focusable = true;
  element.cursor = MAKEINTRESOURCEW(32513);  // IDC_IBEAM
  return Element::Create(hostWindow, rect, kKindEditBox, element) ? this : nullptr;
}

EditBox* EditBox::Create(Element* parent, const RectF& rect, const EditBoxOptions& options) {
  if (IsCreated()) return this;
  if (!Prepare(options)) return nullptr;
  ElementOptions element;
  element.visible = options.visible;
  element.focusable = true;
  element.cursor = MAKEINTRESOURCEW(32513);  // IDC_IBEAM
  return Element::Create(parent, rect, kKindEditBox, element) ? this : nullptr;
}

EditBox* EditBox::Prepare(const EditBoxOptions& options) {
  m_multiLine = options.multiLine;
  m_mode = options.mode;
  m_passwordChar = options.passwordChar.empty() ? "*" : options.passwordChar;
  m_backgroundColor = options.backgroundColor;
  m_borderColor = options.borderColor;
  m_maxLength = std::max(0, options.maxLength);
  m_scrollBars = m_multiLine ? options.scrollBars.value_or(kEditBothBars) & kEditBothBars : kEditNoScrollBars;

  m_ownFont.reset();
  if (options.fontFace || options.fontSize || options.fontStyle) {
    m_ownFont = CreateFontOrDefault(options.fontFace.value_or(FontFamilyName(DefaultFont())),
                                    static_cast<float>(options.fontSize.value_or(kDefaultFontPixels)),
                                    options.fontStyle.value_or(Gdiplus::FontStyleRegular));
  }
  m_font = m_ownFont ? m_ownFont.get() : DefaultFont();
  m_textBrush = Canvas::MakeSolidBrush(options.textColor);
  m_buffer.SetText(options.text, Lines(), static_cast<int>(m_mode), m_passwordChar);

  // Lines are laid out unwrapped unless only the vertical bar is there, in
  // which case they wrap at the text's width.
  const bool wraps = m_scrollBars == kEditVerticalBar;
  StringFormatSpec format;
  int flags = Gdiplus::StringFormatFlagsNoFontFallback | Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
              Gdiplus::StringFormatFlagsNoClip;
  flags |= wraps ? Gdiplus::StringFormatFlagsLineLimit : Gdiplus::StringFormatFlagsNoWrap;
  if (!format.Create(flags)) return nullptr;
  format.Trimming(Gdiplus::StringTrimmingNone);
  m_stringFormat = format.Take();
  return this;
}

void EditBox::OnCreate() {
  m_firstVisibleLine = m_lastVisibleLine = 1;
  m_anchor = m_caret = Place{};
  m_verticalOffset = m_horizontalOffset = 0;
  if (m_multiLine) {
    m_verticalBar = MakeScrollBar(ScrollOrientation::Vertical, (m_scrollBars & kEditVerticalBar) != 0,
                                  &EditBox::OnVerticalScroll);
    m_horizontalBar = MakeScrollBar(ScrollOrientation::Horizontal, (m_scrollBars & kEditHorizontalBar) != 0,
                                    &EditBox::OnHorizontalScroll);
  }
  Paint(true);
  m_caretRect = ComputeCaretRect(1, 0, false, 0);
  m_previousCaretRect = m_caretRect;
}

std::unique_ptr<ScrollBar> EditBox::MakeScrollBar(ScrollOrientation orientation, bool visible,
                                                  void (EditBox::*onScroll)(int)) {
  // The bar starts empty; UpdateScrollBars places it and sets its range.
  ScrollBarOptions options;
  options.orientation = orientation;
  options.visible = visible;
  auto bar = std::make_unique<ScrollBar>();
  bar->Create(this, RectF(0, 0, 0, 0), options);
  bar->SetNotifyHandler([this, onScroll](Element*, int position) { (this->*onScroll)(position); });
  bar->TransitionInterval(0);
  // The keyboard focus stays with the box while its bars are used.
  bar->Focusable(false);
  return bar;
}

void EditBox::OnDestroy() {
  KillTimer(HostWindow(), reinterpret_cast<UINT_PTR>(this));
  if (m_inputContextDetached) {
    ImmAssociateContext(HostWindow(), m_savedInputContext);
    m_inputContextDetached = false;
  }
  if (m_systemCaret) DestroyCaret();
  m_systemCaret = false;
  // The bars are children: the element base has destroyed them already.
  m_horizontalBar.reset();
  m_verticalBar.reset();
  m_buffer.SetText("", Lines());
  m_verticalOffset = m_horizontalOffset = 0;
  m_anchor = m_caret = Place{};
  m_caretRect = m_previousCaretRect = RectF();
}

// ---- the text ------------------------------------------------------------------

std::string EditBox::Text() {
  std::string copy;
  // Read on the host thread, between two of its changes, never during one.
  OnHostThread([&] { copy = m_buffer.Text(); });
  return copy;
}

void EditBox::Text(std::string_view text, CaretPlacement caret) {
  OnHostThread([&] { SetTextNow(text, caret); });
}

void EditBox::SetTextNow(std::string_view text, CaretPlacement caret) {
  m_buffer.SetText(text, Lines(), static_cast<int>(m_mode), m_passwordChar);
  m_verticalOffset = m_horizontalOffset = 0;
  m_anchor = m_caret = Place{};
  if (!IsCreated()) return;
  MeasureBuffer();
  UpdateScrollBars(false, true);
  if (caret == CaretPlacement::End) {
    m_caret = Place{m_buffer.LineCount(), LineLength(m_buffer.LineCount())};
    m_anchor = m_caret;
  }
  UpdateCaret(caret == CaretPlacement::End);
  Paint(false);
  if (HasFocus()) CaretBlink(true, true);
  NotifyChange();
}

void EditBox::TextColor(ARGB argb) {
  OnHostThread([&] {
    m_textBrush = Canvas::MakeSolidBrush(argb);
    Paint(false);
  });
}

void EditBox::BackgroundColor(ARGB argb) {
  OnHostThread([&] {
    if (argb == m_backgroundColor) return;
    m_backgroundColor = argb;
    Paint(false);
  });
}

void EditBox::NotifyChange() {
  if (m_changeHandler) m_changeHandler(Parent(), this);
}

int EditBox::LineLength(int line) const { return dbcs::CharacterCount(m_buffer.LineText(line)); }

int EditBox::ColumnToPosition(int line, int column) const {
  const std::string text = m_buffer.LineText(line);
  return m_buffer.LineStart(line) + static_cast<int>(dbcs::OffsetOfColumn(text, column));
}

std::string EditBox::SelectedText() const {
  return m_buffer.TextBetween(ColumnToPosition(m_anchor.line, m_anchor.column),
                              ColumnToPosition(m_caret.line, m_caret.column));
}

void EditBox::Select(Place anchor, Place caret) {
  const auto clamp = [this](Place place) {
    place.line = std::clamp(place.line, 1, m_buffer.LineCount());
    place.column = std::clamp(place.column, 0, LineLength(place.line));
    return place;
  };
  m_anchor = clamp(anchor);
  m_caret = clamp(caret);
  UpdateCaret(true);
  UpdateScrollBars(false, true);
  Paint(false);
  if (HasFocus()) CaretBlink(true, true);
}

// ---- editing -------------------------------------------------------------------------

std::string EditBox::LimitInsertion(std::string_view text) const {
  std::string kept = NormaliseInsertion(text, Lines());
  if (m_maxLength <= 0) return kept;
  const int selected = static_cast<int>(SelectedText().size());
  const int room = m_maxLength - (m_buffer.ByteLength() - selected);
  if (room <= 0) return {};
  return std::string(CutAtCharacter(kept, static_cast<std::size_t>(room)));
}

void EditBox::InsertText(std::string_view text) {
  if (IsReadOnly() || text.empty()) return;
  // Normalised and limited before it goes in, so that the caret lands right
  // after exactly the bytes that were kept and the text after the caret is
  // never lost (a single-line paste keeps the rest of the line).
  const std::string kept = LimitInsertion(text);
  if (kept.empty()) return;
  DeleteSelection(Silent::Yes);
  const int position = ColumnToPosition(m_caret.line, m_caret.column);
  m_buffer.InsertAt(position, kept, Lines());

  // The caret goes after the inserted bytes: find their line and column.
  const int end = position + static_cast<int>(kept.size());
  int line = m_buffer.LineCount();
  while (line > 1 && m_buffer.LineStart(line) > end) --line;
  const std::string before = m_buffer.TextBetween(m_buffer.LineStart(line), end);
  m_caret = Place{line, dbcs::CharacterCount(before)};
  m_anchor = m_caret;

  MeasureBuffer();
  // A multi-line insertion scrolls by the height it added.
  const float extra = m_multiLine ? static_cast<float>(m_buffer.LineHeight()) : 0;
  UpdateScrollBars(false, true);
  UpdateCaret(true, extra);
  Paint(false);
  if (HasFocus()) CaretBlink(true, true);
  NotifyChange();
}

bool EditBox::DeleteSelection(Silent silent) {
  if (IsReadOnly()) return true;
  if (!HasSelection()) return false;
  const int a = ColumnToPosition(m_anchor.line, m_anchor.column);
  const int b = ColumnToPosition(m_caret.line, m_caret.column);
  // The selection collapses onto whichever end comes first in the text.
  if (a < b) m_caret = m_anchor;
  else m_anchor = m_caret;
  m_buffer.DeleteRange(a, b, Lines());
  MeasureBuffer();
  if (!m_buffer.IsValidLine(m_firstVisibleLine)) m_firstVisibleLine = 0;
  if (!m_buffer.IsValidLine(m_lastVisibleLine)) m_lastVisibleLine = 0;
  UpdateScrollBars(false, true);
  UpdateCaret(true);
  Paint(false);
  if (HasFocus()) CaretBlink(true, true);
  if (silent == Silent::No) NotifyChange();
  return true;
}

void EditBox::SelectAll() {
  m_anchor = Place{};
  m_caret = Place{m_buffer.LineCount(), LineLength(m_buffer.LineCount())};
  UpdateCaret(true);
  UpdateScrollBars(false, true);
  Paint(false);
  if (HasFocus()) CaretBlink(true, true);
}

void EditBox::CopySelection() {
  const std::string selected = SelectedText();
  if (!selected.empty()) WriteClipboardText(HostWindow(), selected);
}

void EditBox::Paste() {
  const std::string text = ReadClipboardText(HostWindow());
  if (!text.empty()) InsertText(text);
}

// ---- keys ---------------------------------------------------------------------------

int EditBox::OnControlKey(WPARAM key) {
  // A password never leaves the box, and nothing selects it wholesale.
  if (IsPassword()) return 0;
  switch (key) {
    case 'A':
      SelectAll();
      return 0;
    case 'C':
      CopySelection();
      return 0;
    case 'V':
      Paste();
      return 0;
    case 'X':
      if (IsReadOnly()) return kNotHandled;
      if (!SelectedText().empty()) {
        CopySelection();
        DeleteSelection(Silent::No);
      }
      return 0;
    default:
      return kNotHandled;
  }
}

void EditBox::MoveCaret(WPARAM key, bool extend) {
  const int lastLine = m_buffer.LineCount();
  Place& caret = m_caret;
  switch (key) {
    case VK_HOME:
      caret.column = 0;
      break;
    case VK_END:
      caret.column = LineLength(caret.line);
      break;
    case VK_LEFT:
      if (caret.column > 0) {
        --caret.column;
      } else if (m_multiLine && caret.line > 1) {
        --caret.line;
        caret.column = LineLength(caret.line);
      }
      break;
    case VK_RIGHT:
      if (caret.column < LineLength(caret.line)) {
        ++caret.column;
      } else if (m_multiLine && caret.line < lastLine) {
        ++caret.line;
        caret.column = 0;
      }
      break;
    case VK_UP:
      if (caret.line > 1) --caret.line;
      caret.column = std::min(caret.column, LineLength(caret.line));
      break;
    case VK_DOWN:
      if (caret.line < lastLine) ++caret.line;
      caret.column = std::min(caret.column, LineLength(caret.line));
      break;
    default:
      return;
  }
  if (!extend) m_anchor = m_caret;
}

int EditBox::HandleKey(WPARAM key, KeySource source) {
  if (source == KeySource::Menu || GetKeyState(VK_CONTROL) < 0) return OnControlKey(key);
  const bool extend = GetKeyState(VK_SHIFT) < 0 && !IsPassword();
  switch (key) {
    case VK_BACK:
      if (!DeleteSelection(Silent::No)) {
        // Nothing selected: select the character left of the caret (the line
        // break before column 0) and delete that.
        m_anchor = m_caret;
        if (m_caret.column > 0) {
          --m_caret.column;
        } else if (m_caret.line > 1) {
          --m_caret.line;
          m_caret.column = LineLength(m_caret.line);
        }
        DeleteSelection(Silent::No);
      }
      return 0;
    case VK_RETURN:
      if (!m_multiLine) return kNotHandled;
      InsertText(kCrLf);
      return 0;
    case VK_DELETE:
      // Only a selection is deleted.
      DeleteSelection(Silent::No);
      return 0;
    case VK_UP:
    case VK_DOWN:
      if (!m_multiLine) return 0;
      [[fallthrough]];
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
      MoveCaret(key, extend);
      UpdateCaret(true);
      UpdateScrollBars(false, true);
      Paint(false);
      if (HasFocus()) CaretBlink(true, true);
      return 0;
    case VK_SPACE:
      return 0;  // the character follows as WM_CHAR
    default:
      return kNotHandled;
  }
}

void EditBox::OnChar(WPARAM character) {
  if (character < kFirstTypedCode || character > kLastTypedCode) return;
  switch (m_mode) {
    case EditMode::Integer:
      if (!IsDigit(character) && character != '-') return;
      break;
    case EditMode::Decimal:
      if (character < '-' || character > '9') return;
      if (character == '.' && m_buffer.Text().find('.') != std::string::npos) return;
      break;
    default:
      break;
  }
  InsertText(std::string(1, static_cast<char>(character)));
}

// ---- input method -------------------------------------------------------------------

int EditBox::OnImeComposition(LPARAM flags) {
  if (!(flags & GCS_RESULTSTR)) return kNotHandled;
  HWND window = HostWindow();
  HIMC context = ImmGetContext(window);
  if (!context) return kNotHandled;
  // Read as UTF-16 (sizes in bytes) and converted here: the host window is a
  // Unicode window, and the ANSI form's sizes are not reliable everywhere.
  std::wstring units;
  const LONG size = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (size > 0) {
    units.resize(static_cast<std::size_t>(size) / sizeof(wchar_t));
    const LONG read = ImmGetCompositionStringW(context, GCS_RESULTSTR, units.data(), static_cast<DWORD>(size));
    units.resize(read > 0 ? static_cast<std::size_t>(read) / sizeof(wchar_t) : 0);
  }
  ImmReleaseContext(window, context);
  const std::string result = Utf16ToText(units, kCodePageAnsi);
  // Plain ASCII results arrive as WM_CHAR as well; only the others go in here.
  const bool wide = std::any_of(result.begin(), result.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!wide) return kNotHandled;
  InsertText(result);
  // Taken: the window's default handling would send the result again as
  // characters.
  return 0;
}

void EditBox::PlaceImeWindow(int x, int y) {
  HWND window = HostWindow();
  HIMC context = ImmGetContext(window);
  if (!context) return;
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = POINT{x, y};
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(window, context);
}

// ---- focus and the context menu -------------------------------------------------------

void EditBox::OnSetFocus() {
  SetTimer(HostWindow(), reinterpret_cast<UINT_PTR>(this), kBlinkInterval, nullptr);
  // The system caret is never shown; it only tells the input method where to
  // put its window. The thread has one, so the focused box owns it.
  float fontHeight = 0;
  gdip::GdipGetFontHeight(m_font, SurfaceGraphics(), &fontHeight);
  m_systemCaret = CreateCaret(HostWindow(), nullptr, 1, static_cast<int>(fontHeight + 3)) != FALSE;
  // Restricted boxes take no composed text.
  if (m_mode != EditMode::Normal && !m_inputContextDetached) {
    m_savedInputContext = ImmAssociateContext(HostWindow(), nullptr);
    m_inputContextDetached = true;
  }
  Paint(false);
  CaretBlink(true, true);
}

void EditBox::OnKillFocus() {
  if (m_inputContextDetached) {
    ImmAssociateContext(HostWindow(), m_savedInputContext);
    m_savedInputContext = nullptr;
    m_inputContextDetached = false;
  }
  KillTimer(HostWindow(), reinterpret_cast<UINT_PTR>(this));
  m_anchor = m_caret;
  CaretBlink(false, false);
  Paint(false);
  if (m_systemCaret) DestroyCaret();
  m_systemCaret = false;
}

void EditBox::OnContextMenu() {
  if (IsPassword()) return;
  // The menu's command goes to the focus element: make that this box.
  if (!HasFocus() && Host()) Host()->SetFocus(this);
  PopupMenu& menu = EditContextMenu();
  if (menu.Count() == 0) FillEditContextMenu(menu);
  const bool selected = !SelectedText().empty();
  menu.ItemState(kEditMenuCut, selected && !IsReadOnly() ? kMenuItemNormal : kMenuItemDisabled);
  menu.ItemState(kEditMenuCopy, selected ? kMenuItemNormal : kMenuItemDisabled);
  menu.ItemState(kEditMenuPaste, IsReadOnly() || !ClipboardHasText() ? kMenuItemDisabled : kMenuItemNormal);
  menu.ItemState(kEditMenuSelectAll, m_buffer.ByteLength() > 0 ? kMenuItemNormal : kMenuItemDisabled);
  menu.Popup(HostWindow());
}

// ---- messages -------------------------------------------------------------------------

int EditBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_PAINT:
      // Element::Redraw shows a new colour at once.
      if (m_stringFormat) Paint(false);
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_KEYDOWN:
      return HandleKey(wParam, KeySource::Keyboard);
    case WM_CHAR:
      OnChar(wParam);
      break;
    case WM_IME_COMPOSITION:
      return OnImeComposition(lParam);
    case WM_COMMAND:
      return HandleKey(wParam, KeySource::Menu);
    case WM_TIMER:
      CaretBlink((m_blinkCount & 1) != 0, false);
      break;
    case WM_LBUTTONDOWN:
      OnLeftDown(wParam, lParam);
      break;
    case WM_MOUSEMOVE:
      OnPointerMove(wParam, lParam);
      break;
    case WM_LBUTTONUP:
      if (HasFocus()) CaretBlink(true, true);
      break;
    case WM_RBUTTONUP:
      OnContextMenu();
      break;
    case WM_MOUSEWHEEL:
      OnWheel(wParam);
      break;
    case ELM_SETFOCUS:
      OnSetFocus();
      break;
    case ELM_KILLFOCUS:
      OnKillFocus();
      break;
    case ELM_SIZE:
      Paint(true);
      break;
    case ELM_OPACITY:
      if (m_horizontalBar) m_horizontalBar->Opacity(static_cast<int>(lParam));
      if (m_verticalBar) m_verticalBar->Opacity(static_cast<int>(lParam));
      break;
    default:
      break;
  }
  return kNotHandled;
}
