// The drawn title bar: the icon picture, the title label and the system
// buttons, made from the frame flags when the window is adopted and placed
// again by Layout whenever the window's size changes.
#include "ui/controls/titlebar/TitleBar.h"

#include <array>

#include "ui/controls/label/Label.h"
#include "ui/controls/picture/PictureElement.h"
#include "ui/controls/sysbutton/SysButton.h"
#include "ui/core/HostWindow.h"
#include "text/Encoding.h"

namespace {

// The button types in the order they are made, right to left; the list of
// buttons keeps this order, so its first button is the right-most.
constexpr std::array<int, 7> kButtonTypes = {SysButtonClose,  SysButtonMaximize, SysButtonMinimize, SysButtonMenu,
                                             SysButtonShirt,  SysButtonBubble,   SysButtonSettings};

constexpr int kCloseButtonWidth = 39;
constexpr int kButtonWidth = 28;
constexpr int kButtonTop = 7;
constexpr int kButtonHeight = 19;
// The close button is this much wider than the others.
constexpr int kCloseButtonExtra = kCloseButtonWidth - kButtonWidth;
// Beside the buttons the narrowest window keeps room for the icon and edges.
constexpr int kFrameEdgesWidth = 36;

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

TitleBar::TitleBar(HostWindow& host) : m_host(host) {
  const HWND window = host.Window();
  const int flags = host.FrameFlags();
  if (flags & FrameIcon) {
    m_iconPicture = std::make_unique<PictureElement>();
    m_iconPicture->CreateFromIcon(window, RectF(11, 11, 16, 16), WindowIcon(window));
    // A picture takes the focus by default; the icon is only decoration.
    m_iconPicture->Focusable(false);
  }
  if (flags & FrameTitle) {
    LabelOptions options;
    options.textColor = 0xFAFFFFFF;  // white at alpha 250
    options.wordWrap = false;
    options.autoContrast = true;
    options.trimming = Gdiplus::StringTrimmingEllipsisCharacter;
    options.textEffect = Canvas::kTextGlow;
    m_titleLabel = std::make_unique<Label>();
    // Width 0 until Layout knows where the system buttons end.
    m_titleLabel->Create(window, RectF(0, 9, 0, 18), WindowTitle(window), options);
  }
  int x = host.Width() - 12;
  for (int type : kButtonTypes) {
    if (!(flags & type)) continue;
    const int width = type == SysButtonClose ? kCloseButtonWidth : kButtonWidth;
    x -= width;
    auto button = std::make_unique<SysButton>();
    button->Create(window, RectF(static_cast<float>(x), kButtonTop, static_cast<float>(width), kButtonHeight),
                   type);
    m_systemButtons.push_back(std::move(button));
  }
}

TitleBar::~TitleBar() {
  // The order the host has always released them in.
  m_systemButtons.clear();
  m_titleLabel.reset();
  m_iconPicture.reset();
}

TitleBar* TitleBar::Of(const HostWindow& host) { return dynamic_cast<TitleBar*>(host.Frame()); }

void TitleBar::Layout(int width) {
  const int flags = m_host.FrameFlags();
  // Every button steps 28 pixels left; the close button is 11 pixels wider,
  // which the extra 12 at the right edge makes room for.
  int x = width - 5 - ((flags & SysButtonClose) ? 12 : 0);
  for (const auto& button : m_systemButtons) {
    x -= kButtonWidth;
    button->Move(static_cast<float>(x), static_cast<float>(kButtonTop), std::nullopt, std::nullopt, RedrawOption::No);
  }
  // The caller repaints the whole window, so neither move asks for a repaint.
  if ((flags & FrameTitle) && m_titleLabel) {
    const int left = (flags & FrameIcon) ? 28 : 11;
    m_titleLabel->Move(static_cast<float>(left), 10.0f, static_cast<float>(x - left), 20.0f, RedrawOption::No);
  }
}

int TitleBar::MinimumTrackWidth() const {
  const int buttons = static_cast<int>(m_systemButtons.size());
  return kButtonWidth * buttons + ((m_host.FrameFlags() & SysButtonClose) ? kCloseButtonExtra : 0) +
         kFrameEdgesWidth;
}

bool TitleBar::IsTitleElement(const Element* element) const {
  return m_titleLabel && element == m_titleLabel.get() && (m_host.FrameFlags() & FrameTitle);
}

void TitleBar::TitleChanged(const std::string& text) {
  if ((m_host.FrameFlags() & FrameTitle) && m_titleLabel) m_titleLabel->Text(text);
}

void UseTitleBarFrames() {
  SetHostFrameMaker([](HostWindow& host) -> std::unique_ptr<HostFrame> { return std::make_unique<TitleBar>(host); });
}
