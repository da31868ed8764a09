// The drawn title bar of a host window: the icon picture, the title label and
// the system buttons, made from the frame flags when the window is adopted
// and placed again by LayoutFrame whenever the window's size changes.

#include <array>

#include "ui/controls/label/Label.h"
#include "ui/controls/picture/PictureElement.h"
#include "ui/controls/sysbutton/SysButton.h"
#include "ui/core/HostWindow.h"
#include "web/Encoding.h"

namespace {

// The button types in the order they are made, right to left; the list of
// buttons keeps this order, so its first button is the right-most.
constexpr std::array<int, 7> kButtonTypes = {SysButtonClose,  SysButtonMaximize, SysButtonMinimize, SysButtonMenu,
                                             SysButtonShirt,  SysButtonBubble,   SysButtonSettings};

constexpr int kCloseButtonWidth = 39;
constexpr int kButtonWidth = 28;
constexpr int kButtonTop = 7;
constexpr int kButtonHeight = 19;

// The window's text as local text; the title shows at most 511 characters.
std::string WindowTitle(HWND window) {
  wchar_t text[512] = {};
  const int length = GetWindowTextW(window, text, 512);
  return Utf16ToText(std::wstring_view(text, length > 0 ? length : 0), kCodePageAnsi);
}

// The small icon the window shows, else its class's.
HICON WindowIcon(HWND window) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
  return icon;
}

}  // namespace

void HostWindow::CreateFrameElements() {
  if (m_frameFlags & FrameIcon) {
    m_iconPicture = std::make_unique<PictureElement>();
    m_iconPicture->CreateFromIcon(m_window, RectF(11, 11, 16, 16), WindowIcon(m_window));
    // A picture takes the focus by default; the icon is only decoration.
    m_iconPicture->Focusable(false);
  }
  if (m_frameFlags & FrameTitle) {
    LabelOptions options;
    options.textColor = 0xFAFFFFFF;  // white at alpha 250
    options.wordWrap = false;
    options.autoContrast = true;
    options.trimming = Gdiplus::StringTrimmingEllipsisCharacter;
    options.textEffect = Canvas::kTextGlow;
    m_titleLabel = std::make_unique<Label>();
    // Width 0 until LayoutFrame knows where the system buttons end.
    m_titleLabel->Create(m_window, RectF(0, 9, 0, 18), WindowTitle(m_window), options);
  }
  int x = m_width - 12;
  for (int type : kButtonTypes) {
    if (!(m_frameFlags & type)) continue;
    const int width = type == SysButtonClose ? kCloseButtonWidth : kButtonWidth;
    x -= width;
    auto button = std::make_unique<SysButton>();
    button->Create(m_window, RectF(static_cast<float>(x), kButtonTop, static_cast<float>(width), kButtonHeight),
                   type);
    m_systemButtons.push_back(std::move(button));
  }
}

void HostWindow::LayoutFrame() {
  if (m_frameFlags == 0) return;
  // Every button steps 28 pixels left; the close button is 11 pixels wider,
  // which the extra 12 at the right edge makes room for.
  int x = m_width - 5 - ((m_frameFlags & SysButtonClose) ? 12 : 0);
  for (const auto& button : m_systemButtons) {
    x -= kButtonWidth;
    button->Move(static_cast<float>(x), static_cast<float>(kButtonTop), std::nullopt, std::nullopt, RedrawOption::No);
  }
  // The caller repaints the whole window, so neither move asks for a repaint.
  if ((m_frameFlags & FrameTitle) && m_titleLabel) {
    const int left = (m_frameFlags & FrameIcon) ? 28 : 11;
    m_titleLabel->Move(static_cast<float>(left), 10.0f, static_cast<float>(x - left), 20.0f, RedrawOption::No);
  }
}
