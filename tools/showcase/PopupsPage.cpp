// The showcase's popups page.
#include "tools/showcase/PopupsPage.h"

#include "ui/controls/messagebox/MessageBox.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"

namespace {

// The six kind buttons lie in a grid of three columns: a pitch of 132 is a 122 button plus a 10
// gap, a pitch of 34 is a 26 button plus 8.
constexpr float kMargin = 20;
constexpr float kButtonWidth = 122;
constexpr float kButtonHeight = 26;
constexpr float kColumnPitch = 132;
constexpr float kRowPitch = 34;

// A row's index in kKinds is the kind handed to ShowMessageBox; OpenMessageBox reads caption-less
// text and icon from it.
struct KindDemo {
  const char* caption;
  const char* text;
  int icon;
};

// One row per kind, in kind order.
const KindDemo kKinds[] = {
    {"确认(&0)", "搜索已完成，共找到 100 个资源。", kIconSuccess},
    {"确认/取消(&1)", "要清空结果列表吗？", kIconQuestion},
    {"放弃/重试/忽略(&2)", "网络请求失败：无法连接到服务器。", kIconError},
    {"是/否/取消(&3)", "关键词为空。要用上次的关键词继续搜索吗？", kIconWarning},
    {"是/否(&4)", "要在浏览器中打开这个链接吗？", kIconQuestion},
    {"重试/取消(&5)", "剪贴板正被其他程序占用，要重试吗？", kIconInformation},
};

// OpenMessageBox looks the result up at its own number, so this order must follow the result
// values 0 to 6.
const char* kResultNames[] = {"确认", "取消", "放弃", "重试", "忽略", "是", "否"};

}  // namespace

void PopupsPage::Populate(HostWindow& host) {
  m_window = host.Window();
  // The labels are held by unique_ptr, so the returned reference stays valid as more labels are
  // pushed; m_answer relies on this.
  auto addLabel = [&](const RectF& rect, const char* text, const LabelOptions& options) -> Label& {
    m_labels.push_back(std::make_unique<Label>());
    m_labels.back()->Create(m_window, rect, text, options);
    return *m_labels.back();
  };
  auto addButton = [&](const RectF& rect, const char* caption, std::function<void()> onClick) {
    m_buttons.push_back(std::make_unique<Button>());
    m_buttons.back()->Create(m_window, rect, caption);
    // The click handler drops the event's arguments and calls its own copy of onClick.
    m_buttons.back()->SetEventHandler(ELM_CLICK, [onClick](Element*, Element*, UINT, WPARAM, LPARAM) { onClick(); });
  };

  LabelOptions heading;
  heading.textColor = 0xFF1A3A5C;
  heading.fontSize = 16;
  heading.fontStyle = Gdiplus::FontStyleBold;
  addLabel(RectF(kMargin, 40, 398, 26), "Qavlux 控件展示：消息框与菜单", heading);

  LabelOptions section;
  section.textColor = 0xFF1A3A5C;
  section.fontStyle = Gdiplus::FontStyleBold;
  section.textEffect = Canvas::kTextGlow;
  addLabel(RectF(kMargin, 72, 300, 20), "消息框 message boxes (kinds 0-5)", section);
  for (int kind = 0; kind < 6; ++kind) {
    // Kind 4, for example, gets x = 20 + 1 × 132 = 152 and y = 96 + 1 × 34 = 130.
    const RectF rect(kMargin + (kind % 3) * kColumnPitch, 96 + (kind / 3) * kRowPitch, kButtonWidth, kButtonHeight);
    addButton(rect, kKinds[kind].caption, [this, kind] { OpenMessageBox(kind); });
  }

  addLabel(RectF(kMargin, 170, 300, 20), "菜单 popup menu", section);
  addButton(RectF(kMargin, 194, kButtonWidth, kButtonHeight), "打开菜单(&M)", [this] {
    RECT rect{};
    GetWindowRect(m_window, &rect);
    // The menu's top left is 2 pixels under the button's bottom edge, 194 + 26 + 2 = 222 below the
    // window's top.
    OpenMenu(rect.left + static_cast<int>(kMargin), rect.top + 194 + static_cast<int>(kButtonHeight) + 2);
  });

  LabelOptions answer;
  answer.textEffect = Canvas::kTextGlow;
  answer.fontSize = 14;
  m_answer = &addLabel(RectF(kMargin, 240, 398, 24), "结果：（还没有）", answer);

  // The menu: a submenu first, a plain command, a disabled one, a
  // separator, a checked one, one with an image, a hidden one.
  auto say = [this](const char* what) {
    MenuItemOptions options;
    // what points at a string literal, which outlives the menu, so capturing the pointer is
    // enough.
    options.routine = [this, what] { ShowAnswer(std::string("菜单：") + what); };
    return options;
  };
  m_submenu.AddItem("文本文件(&T)", say("新建文本文件"));
  m_submenu.AddItem("文件夹(&F)", say("新建文件夹"));
  MenuItemOptions shortcut = say("新建快捷方式");
  shortcut.state = kMenuItemChecked;
  m_submenu.AddItem("快捷方式(&S)", shortcut);

  MenuItemOptions submenu;
  submenu.type = MenuItemType::Submenu;
  // m_submenu is filled before the root item that links to it is added.
  submenu.submenu = m_submenu.Self();
  m_menu.AddItem("新建(&N)", submenu);
  m_menu.AddItem("打开(&O)", say("打开"));
  MenuItemOptions disabled = say("保存");
  disabled.state = kMenuItemDisabled;
  m_menu.AddItem("保存(&S)（不可用）", disabled);
  MenuItemOptions separator;
  separator.type = MenuItemType::Separator;
  m_menu.AddItem("", separator);
  MenuItemOptions wrap = say("自动换行");
  wrap.state = kMenuItemChecked;
  m_menu.AddItem("自动换行(&W)", wrap);
  MenuItemOptions hidden = say("隐藏");
  hidden.state = kMenuItemHidden;
  m_menu.AddItem("看不见的项", hidden);
  m_menu.AddItem("退出(&X)", say("退出"));
}

// kind must lie in 0..5 because it indexes kKinds; the callback is wrapped only when given,
// dropping the two ints the box passes.
int PopupsPage::OpenMessageBox(int kind, std::function<void(HWND)> onCreated) {
  MessageBoxOptions options;
  options.kind = kind;
  options.icon = kKinds[kind].icon;
  if (onCreated) options.onCreated = [onCreated](HWND box, int, int) { onCreated(box); };
  // The answer label is updated only after ShowMessageBox has returned with the pressed button.
  const int result = ShowMessageBox(m_window, kKinds[kind].text, options);
  ShowAnswer(std::string("消息框：") + kResultNames[result] + "（" + std::to_string(result) + "）");
  return result;
}

void PopupsPage::OpenMenu(int x, int y, std::function<void(HWND, bool)> onShown) {
  // Both menus get the callback on every call, so the submenu's window is reported as well as the
  // root's.
  m_menu.SetOnShown(onShown);
  m_submenu.SetOnShown(onShown);
  m_menu.Popup(m_window, x, y);
}

void PopupsPage::ShowAnswer(const std::string& text) {
  // m_answer is null until Populate has run, and then nothing is shown.
  if (m_answer) m_answer->Text("结果：" + text);
}
