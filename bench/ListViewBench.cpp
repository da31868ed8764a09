// The result list against the platform's own report list (SysListView32),
// side by side in windows of the main window's size (a 416 x 216 list in a
// 438 x 328 window), with the search's data: a number, a 40-byte Chinese
// title, "12.5M", a 60-byte link and "双击打开".
//   - fill: 10,000 rows x 5 cells appended from a worker thread (insert and
//     four cell texts per row), until the last row is in the model and the
//     list's vertical scroll range shows it; the platform list is filled by
//     LVM_INSERTITEM and four LVM_SETITEMTEXT sends;
//   - the platform list's own best fills, as anchors for ours: filled on its
//     own UI thread (no cross-thread sends) with WM_SETREDRAW off and room
//     for the rows made first (LVM_SETITEMCOUNT), and a virtual list
//     (LVS_OWNERDATA) given the row count, its parent answering
//     LVN_GETDISPINFO from the same data; each until its scroll range shows
//     the last row;
//   - scroll: one page down (back up at the end) and a full repaint, 200
//     times, p50 and p95; the platform list by LVM_SCROLL and RedrawWindow;
//   - memory: growth of the working set per row over the fill;
//   - sort: the 10,000 rows put in title order (the result list's title key),
//     the rows model alone, median of 11 sorts alternating the direction; the
//     repaint that shows them is one scroll step's. Its goal is at most the
//     scroll p95 of the same run.
// The last line gives the ratios: fill_speedup (platform worker fill / ours),
// fill_vs_inthread and fill_vs_virtual (the anchor's fill / ours: above 1,
// ours is quicker), scroll_p50_ratio and scroll_p95_ratio (ours / the
// platform's) and memory_ratio (ours / the platform's, per row), and the
// sort time sort10k_ms.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/ResultSortKeys.h"
#include "bench/BenchSupport.h"
#include "ui/controls/listview/ListRows.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/scrollbar/ScrollBar.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr int kWindowWidth = 438;
constexpr int kWindowHeight = 328;
constexpr int kListX = 10, kListY = 76, kListWidth = 416, kListHeight = 216;
constexpr int kRows = 10000;
constexpr int kScrolls = 200;
constexpr DWORD kFillPollMs = 1;  // the fill is timed: look often
constexpr int kColumnWidths[] = {50, 200, 70, 0, 70};
const char* const kTitles[] = {"序号", "文件标题", "文件大小", "URL", "地址"};

struct RowData {
  std::string number, title, size, link, action;
};

RowData MakeRow(int i) {
  RowData row;
  row.number = std::to_string(i);
  row.title = "网盘资源合集分享教程资料下载第" + std::to_string(i % 10) + "集完整版高清";  // 40 bytes
  row.title.resize(40, 'x');
  row.size = "12.5M";
  row.link = "http://pan.example.com/s/1" + std::to_string(100000000 + i);
  row.link.resize(60, 'a');
  row.action = "双击打开";
  return row;
}

using bench::Now;
using bench::Pump;
using bench::PumpUntil;
using bench::WorkingSet;

struct Percentiles {
  double p50 = 0, p95 = 0;
};

Percentiles Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1) + 0.5)]; };
  return {at(0.50), at(0.95)};
}

struct Figures {
  double fillMs = 0;
  Percentiles scroll;
  double bytesPerRow = 0;
};

// Fills a list and records the time and the working set's growth per row:
// `insertAll` runs on a worker thread (its sent messages are handled here
// meanwhile); the fill is over once the worker is done and `shown` holds.
template <typename InsertAll, typename Shown>
void TimeFill(Figures& figures, InsertAll insertAll, Shown shown) {
  const SIZE_T before = WorkingSet();
  std::atomic<bool> finished{false};
  const double start = Now();
  std::thread worker([&] {
    insertAll();
    finished = true;
  });
  PumpUntil([&] { return finished.load() && shown(); }, kFillPollMs);
  figures.fillMs = Now() - start;
  worker.join();
  Pump();
  figures.bytesPerRow = static_cast<double>(WorkingSet() - before) / kRows;
}

HWND MakeWindow(const char* caption, int x) {
  ToolkitWindowOptions options;
  options.caption = caption;
  options.x = x;
  options.y = 50;
  options.width = kWindowWidth;
  options.height = kWindowHeight;
  HWND window = CreateToolkitWindow(options);
  ShowWindow(window, SW_SHOW);
  return window;
}

// ---- ours ----------------------------------------------------------------------------

class Ours {
 public:
  explicit Ours(const std::vector<RowData>& data) : m_data(data) {
    m_window = MakeWindow("ListView", 20);
    m_host.Create(m_window);
    m_list.Create(m_window, RectF(kListX, kListY, kListWidth, kListHeight));
    for (int i = 0; i < 5; ++i) m_list.InsertColumn(kTitles[i], kColumnWidths[i], 1);
    Pump();
  }
  ~Ours() {
    DestroyWindow(m_window);
    Pump();
  }

  void Fill(Figures& figures) {
    TimeFill(
        figures,
        [&] {
          for (const RowData& row : m_data) {
            const int index = m_list.InsertRow(row.number);
            m_list.SetCellText(index, 2, row.title);
            m_list.SetCellText(index, 3, row.size);
            m_list.SetCellText(index, 4, row.link);
            m_list.SetCellText(index, 5, row.action);
          }
        },
        [&] {
          return m_list.RowCount() == kRows && m_list.VerticalBar()->Visible() &&
                 m_list.VerticalBar()->Maximum() ==
                     m_list.TotalHeight() - static_cast<int>(m_list.ViewRect().Height);
        });
    m_page = static_cast<int>(m_list.ViewRect().Height);
    m_maximum = m_list.VerticalBar()->Maximum();
  }

  // One page further (turning back at either end) and a full repaint.
  double ScrollOnce() {
    if (m_position + m_direction * m_page > m_maximum || m_position + m_direction * m_page < 0)
      m_direction = -m_direction;
    m_position += m_direction * m_page;
    const double start = Now();
    m_list.OnVerticalScroll(m_position);  // repaints every visible row and puts the list on the screen
    m_list.VerticalBar()->Position(m_position);
    GdiFlush();
    return Now() - start;
  }

  void PrintDetail() {
    std::vector<double> rows, compose;
    for (int i = 0; i < 50; ++i) {
      double start = Now();
      m_list.PaintRows(ListView::Recreate::No, ListView::Draw::Yes);
      rows.push_back(Now() - start);
      start = Now();
      m_list.Compose();
      compose.push_back(Now() - start);
    }
    std::printf("  ListView detail: paint rows p50 %.2f ms, compose and present p50 %.2f ms\n",
                Summarise(rows).p50, Summarise(compose).p50);
  }

 private:
  const std::vector<RowData>& m_data;
  HWND m_window = nullptr;
  HostWindow m_host;
  ListView m_list;
  int m_page = 0, m_maximum = 0, m_position = 0, m_direction = 1;
};

// ---- the platform's list ------------------------------------------------------------------

// Whether a platform list's vertical scroll range reaches its last row.
bool ScrollRangeShowsAllRows(HWND list) {
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  return GetScrollInfo(list, SB_VERT, &info) && info.nMax >= kRows - 1;
}

// Five report columns as both platform lists have them.
void InsertPlatformColumns(HWND list) {
  for (int i = 0; i < 5; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = i == 0 ? LVCFMT_LEFT : LVCFMT_CENTER;
    column.cx = kColumnWidths[i];
    column.pszText = const_cast<char*>(kTitles[i]);
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

class Platform {
 public:
  explicit Platform(const std::vector<RowData>& data) : m_data(data) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    m_window = MakeWindow("SysListView32", 480);
    m_list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, kListX, kListY, kListWidth,
                             kListHeight, m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    InsertPlatformColumns(m_list);
    Pump();
  }
  ~Platform() {
    DestroyWindow(m_window);
    Pump();
  }

  void Fill(Figures& figures) {
    TimeFill(figures, [&] { InsertRows(); }, [&] { return ShowsAllRows(); });
    RECT client{};
    GetClientRect(m_list, &client);
    m_page = client.bottom - client.top;
  }

  // The anchor: the same rows inserted on the list's own thread with
  // redrawing off and room for them made first. Milliseconds until the
  // scroll range shows the last row.
  double FillOnOwnThread() {
    const double start = Now();
    SendMessageA(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(m_list, LVM_SETITEMCOUNT, kRows, 0);
    InsertRows();
    SendMessageA(m_list, WM_SETREDRAW, TRUE, 0);
    PumpUntil([&] { return ShowsAllRows(); }, kFillPollMs);
    return Now() - start;
  }

  double ScrollOnce() {
    const int top = static_cast<int>(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0));
    const int perPage = static_cast<int>(SendMessageA(m_list, LVM_GETCOUNTPERPAGE, 0, 0));
    if ((m_direction > 0 && top + 2 * perPage >= kRows) || (m_direction < 0 && top - perPage < 0))
      m_direction = -m_direction;
    const double start = Now();
    SendMessageA(m_list, LVM_SCROLL, 0, m_direction * m_page);
    RedrawWindow(m_list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    return Now() - start;
  }

 private:
  // Every row as an insert and four cell texts, sent from the calling thread.
  void InsertRows() {
    int index = 0;
    for (const RowData& row : m_data) {
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = index++;
      item.pszText = const_cast<char*>(row.number.c_str());
      const auto inserted =
          static_cast<WPARAM>(SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
      const std::string* cells[] = {&row.title, &row.size, &row.link, &row.action};
      for (int column = 1; column <= 4; ++column) {
        LVITEMA cell{};
        cell.iSubItem = column;
        cell.pszText = const_cast<char*>(cells[column - 1]->c_str());
        SendMessageA(m_list, LVM_SETITEMTEXTA, inserted, reinterpret_cast<LPARAM>(&cell));
      }
    }
  }

  bool ShowsAllRows() const { return ScrollRangeShowsAllRows(m_list); }

  const std::vector<RowData>& m_data;
  HWND m_window = nullptr;
  HWND m_list = nullptr;
  int m_page = 0, m_direction = 1;
};

// ---- sorting ------------------------------------------------------------------------------

// Milliseconds to sort the rows by title: the median of 11 sorts that
// alternate the direction, so each one really reorders.
double SortTenThousandMs(const std::vector<RowData>& data) {
  ListRows rows;
  rows.InsertColumn(0, ListColumn{kTitles[0]});
  ListColumn title{kTitles[1]};
  title.sortKey = TitleSortKey;
  rows.InsertColumn(0, title);
  for (const RowData& row : data) rows.SetCellText(rows.InsertRow(0, row.number, {}), 2, row.title);
  std::vector<double> samples;
  for (int i = 0; i < 11; ++i) {
    const double start = Now();
    rows.SortBy(2, i % 2 == 0 ? SortDirection::Ascending : SortDirection::Descending);
    samples.push_back(Now() - start);
  }
  return Summarise(samples).p50;
}

// ---- the platform's virtual list --------------------------------------------------------

// A report list with LVS_OWNERDATA in a parent window of its own, whose
// window procedure answers LVN_GETDISPINFO with the rows' texts.
class PlatformVirtual {
 public:
  explicit PlatformVirtual(const std::vector<RowData>& data) : m_data(data) {
    static const ATOM parentClass = [] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = &PlatformVirtual::ParentProc;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      windowClass.lpszClassName = "QvBenchVirtualListParent";
      return RegisterClassA(&windowClass);
    }();
    m_window = CreateWindowExA(0, MAKEINTATOM(parentClass), "virtual SysListView32", WS_POPUP | WS_VISIBLE, 940, 50,
                               kWindowWidth, kWindowHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, kListX, kListY,
                             kListWidth, kListHeight, m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    InsertPlatformColumns(m_list);
    Pump();
  }
  ~PlatformVirtual() {
    DestroyWindow(m_window);
    Pump();
  }

  // Milliseconds from giving the list the row count until its scroll range
  // shows the last row and the visible rows are painted.
  double Fill() {
    const double start = Now();
    SendMessageA(m_list, LVM_SETITEMCOUNT, kRows, 0);
    PumpUntil([&] { return ScrollRangeShowsAllRows(m_list); }, kFillPollMs);
    UpdateWindow(m_list);
    return Now() - start;
  }

 private:
  static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PlatformVirtual*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NOTIFY && self) self->OnNotify(reinterpret_cast<NMHDR*>(lParam));
    return DefWindowProcA(window, message, wParam, lParam);
  }

  // The list asks in the code page or in UTF-16, whichever its parent's
  // notification format is.
  void OnNotify(NMHDR* header) {
    if (header->code == LVN_GETDISPINFOA) {
      LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
      if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
        lstrcpynA(item.pszText, CellText(item.iItem, item.iSubItem).c_str(), item.cchTextMax);
    } else if (header->code == LVN_GETDISPINFOW) {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
      if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::string& text = CellText(item.iItem, item.iSubItem);
        const int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, item.pszText, item.cchTextMax);
        if (units == 0) item.pszText[0] = L'\0';
      }
    }
  }

  const std::string& CellText(int row, int column) const {
    static const std::string none;
    if (row < 0 || row >= static_cast<int>(m_data.size())) return none;
    const RowData& data = m_data[static_cast<std::size_t>(row)];
    const std::string* cells[] = {&data.number, &data.title, &data.size, &data.link, &data.action};
    return column >= 0 && column < 5 ? *cells[column] : none;
  }

  const std::vector<RowData>& m_data;
  HWND m_window = nullptr;
  HWND m_list = nullptr;
};

// The anchors' fills, each list made for it and closed after it.
double PlatformFillOnOwnThread(const std::vector<RowData>& data) {
  Platform list(data);
  return list.FillOnOwnThread();
}

double PlatformVirtualFill(const std::vector<RowData>& data) {
  PlatformVirtual list(data);
  return list.Fill();
}

}  // namespace

int main() {
  ToolkitStartup();
  std::vector<RowData> data;
  data.reserve(kRows);
  for (int i = 1; i <= kRows; ++i) data.push_back(MakeRow(i));

  Figures ours, platform;
  Ours ourList(data);
  ourList.Fill(ours);
  std::printf("fill:   ListView %9.1f ms   memory %6.1f bytes/row\n", ours.fillMs, ours.bytesPerRow);
  std::fflush(stdout);
  Platform platformList(data);
  platformList.Fill(platform);
  std::printf("fill:   SysListView32 %9.1f ms   memory %6.1f bytes/row\n", platform.fillMs, platform.bytesPerRow);
  const double inThreadMs = PlatformFillOnOwnThread(data);
  std::printf("fill:   SysListView32 on its own thread, redraw off %9.1f ms\n", inThreadMs);
  const double virtualMs = PlatformVirtualFill(data);
  std::printf("fill:   SysListView32 virtual (LVS_OWNERDATA) %9.1f ms\n", virtualMs);
  std::fflush(stdout);

  // The scrolls alternate between the two lists, so that both meet the
  // same load of the (shared) machine.
  std::vector<double> ourSamples, platformSamples;
  for (int i = 0; i < kScrolls; ++i) {
    ourSamples.push_back(ourList.ScrollOnce());
    platformSamples.push_back(platformList.ScrollOnce());
    Pump();
  }
  ours.scroll = Summarise(ourSamples);
  platform.scroll = Summarise(platformSamples);
  std::printf("scroll: ListView p50 %6.2f ms p95 %6.2f ms   SysListView32 p50 %6.2f ms p95 %6.2f ms\n",
              ours.scroll.p50, ours.scroll.p95, platform.scroll.p50, platform.scroll.p95);
  if (std::getenv("QV_BENCH_DETAIL")) ourList.PrintDetail();

  const double fillSpeedup = platform.fillMs / ours.fillMs;
  const double scrollP50Ratio = ours.scroll.p50 / platform.scroll.p50;
  const double scrollRatio = ours.scroll.p95 / platform.scroll.p95;
  const double memoryRatio = platform.bytesPerRow > 0 ? ours.bytesPerRow / platform.bytesPerRow : 0;
  const double sortMs = SortTenThousandMs(data);
  std::printf("sort:   10,000 rows by title %.2f ms (goal: at most the scroll p95, %.2f ms)\n", sortMs,
              ours.scroll.p95);
  std::printf("fill_speedup=%.2f fill_vs_inthread=%.2f fill_vs_virtual=%.2f scroll_p50_ratio=%.2f "
              "scroll_p95_ratio=%.2f memory_ratio=%.2f sort10k_ms=%.2f\n",
              fillSpeedup, inThreadMs / ours.fillMs, virtualMs / ours.fillMs, scrollP50Ratio, scrollRatio,
              memoryRatio, sortMs);
  return 0;
}
