// The showcase's list page.
#include "tools/showcase/ListPage.h"

#include <string>

#include "ui/core/HostWindow.h"

namespace {

// Rows are counted from 1 here, as the (kHotRow - 1) in Pose shows; each row's first cell holds
// its number, 1 to 300.
constexpr int kListRows = 300;
constexpr int kScrollToRow = 130;
// Three rows above the row EnsureVisible scrolls to, so the hover lands among the selected and
// checked rows.
constexpr int kHotRow = 127;
constexpr int kPointerX = 160;  // over the title column

}  // namespace

void ListPage::Populate(HostWindow& host) {
  m_window = host.Window();
  LabelOptions heading;
  heading.textColor = 0xFF1A3A5C;
  heading.fontSize = 14;
  heading.fontStyle = Gdiplus::FontStyleBold;
  m_labels.push_back(std::make_unique<Label>());
  m_labels.back()->Create(m_window, RectF(12, 40, 400, 24), "Qavlux 控件展示：结果列表", heading);

  ListViewOptions options;
  options.singleSelection = false;
  options.checkBoxes = true;
  // The theme-derived highlight is faint on the light sky picture; a clearer
  // blue shows the selection and the hot row in the screenshot.
  options.selectedBackground = 0x663C8CDC;
  options.hotBackground = 0x333C8CDC;
  m_list = std::make_unique<ListView>();
  ListView& list = *m_list;
  list.Create(m_window, RectF(10, 76, 416, 216), options);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"序号", 70}, {"文件标题", 200}, {"文件大小", 70}, {"URL", 0}, {"地址", 70}, {"备注", 120}};
  // The widths add up to 70 + 200 + 70 + 0 + 70 + 120 = 530, wider than the list's 416, which is
  // what brings up the horizontal bar.
  for (const auto& column : columns) list.InsertColumn(column.title, column.width, 1);
  const char* titles[] = {"毕业设计资料合集（含源码）", "高等数学 第七版 课后答案", "考研英语真题 1998-2024",
                          "Photoshop 入门到精通视频教程", "机器学习课程讲义与作业", "中国古典文学名著 全集"};
  const char* sizes[] = {"12.5M", "3.2G", "未知", "860K", "1.1G"};
  // Columns 2 to 6 get title, size, URL, remark and status. Titles cycle on i % 6 and sizes on i %
  // 5, so row 7 gets titles[1] and sizes[2], URL ending 1007, and, being a multiple of 7, the
  // expired status.
  for (int i = 1; i <= kListRows; ++i) {
    const int row = list.InsertRow(std::to_string(i));
    list.SetCellText(row, 2, titles[i % 6]);
    list.SetCellText(row, 3, sizes[i % 5]);
    list.SetCellText(row, 4, "http://pan.example.com/s/" + std::to_string(1000 + i));
    list.SetCellText(row, 5, "双击打开");
    list.SetCellText(row, 6, i % 7 == 0 ? "已失效" : "有效");
  }
}

void ListPage::Pose() {
  ListView& list = *m_list;
  // Scrolling must come first, since the pointer's y below reads VerticalOffset after the scroll.
  list.EnsureVisible(kScrollToRow);
  for (int row : {122, 124, 125}) list.SelectRow(row);
  for (int row : {121, 124, 128}) list.SetCheckState(row, 1);
  const int rowHeight = list.RowHeight();
  // Middle of row 127 in client coordinates: list top, header area, 126 row heights, the scroll
  // offset and half a row; with 20-pixel rows that is 2530 before the offsets.
  const int y = list.Top() + static_cast<int>(list.ViewRect().Y) + (kHotRow - 1) * rowHeight +
                list.VerticalOffset() + rowHeight / 2;
  POINT point{list.Left() + kPointerX, y};
  // The move is posted in client coordinates before ClientToScreen rewrites point in place; the
  // order matters because both use the same variable.
  PostMessageW(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
  ClientToScreen(m_window, &point);
  SetCursorPos(point.x, point.y);
}
