#pragma once
// In-memory controls that honour ControlOperations.h exactly, for tests and
// console tools. Every operation takes the control's own lock, so they may be
// used from several threads at once.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/ControlOperations.h"
#include "app/ResultColumns.h"

class MemoryEditBox final : public EditBoxOperations {
 public:
  explicit MemoryEditBox(std::string text = {}) : m_text(std::move(text)) {}
  std::string Text() override;
  void SetText(std::string text);  // as the user would type it

 private:
  std::mutex m_mutex;
  std::string m_text;
};

class MemoryLabel final : public LabelOperations {
 public:
  void Text(std::string_view text) override;
  std::string Text() override;
  int Changes();  // how many times the text really changed

 private:
  std::mutex m_mutex;
  std::string m_text;
  int m_changes = 0;
};

class MemoryRadioButton final : public RadioButtonOperations {
 public:
  explicit MemoryRadioButton(bool checked = false) : m_checked(checked) {}
  bool Checked() override { return m_checked; }
  void SetChecked(bool checked) { m_checked = checked; }

 private:
  bool m_checked;
};

class MemoryListView final : public ListViewOperations {
 public:
  explicit MemoryListView(int columns = kResultColumnCount) : m_columns(columns) {}

  void DeleteAllRows() override;
  int RowCount() override;
  int InsertRow(std::string_view text) override;
  void SetCellText(int row, int column, std::string_view text) override;
  std::string CellText(int row, int column) override;
  int FocusedRow() override;

  void PressRow(int row);  // what a mouse press on a row does
  int ColumnCount() const { return m_columns; }
  std::vector<std::vector<std::string>> Rows();  // a consistent copy of every row

 private:
  std::mutex m_mutex;
  const int m_columns;
  std::vector<std::vector<std::string>> m_rows;
  int m_focusedRow = 0;
};

// Counts the refusals and keeps every progress report instead of showing them.
class MemorySearchNotices final : public SearchNoticeOperations {
 public:
  void EngineRefused() override { ++m_refusals; }
  void Progressed(unsigned generation, const SearchProgress& progress) override;
  int Refusals() const { return m_refusals.load(); }

  struct Report {
    unsigned generation;
    SearchProgress progress;
  };
  std::vector<Report> Reports();  // in the order they came

 private:
  std::atomic<int> m_refusals{0};
  std::mutex m_mutex;
  std::vector<Report> m_reports;
};
