#pragma once
// A result list that pauses briefly before every operation, around any
// other list (in-memory or the real one behind its adapter). Two jobs that
// fill one list then interleave their operations at nearly every step, so a
// missing lock around "count the rows, insert, fill the cells" shows at
// once instead of once in a while.

#include <chrono>
#include <thread>

#include "app/ControlOperations.h"

class DawdlingListView final : public ListViewOperations {
 public:
  explicit DawdlingListView(ListViewOperations& inner,
                            std::chrono::milliseconds pause = std::chrono::milliseconds(1))
      : m_inner(inner), m_pause(pause) {}

  void DeleteAllRows() override {
    Dawdle();
    m_inner.DeleteAllRows();
  }
  int RowCount() override {
    Dawdle();
    return m_inner.RowCount();
  }
  int InsertRow(std::string_view text) override {
    Dawdle();
    return m_inner.InsertRow(text);
  }
  void SetCellText(int row, int column, std::string_view text) override {
    Dawdle();
    m_inner.SetCellText(row, column, text);
  }
  std::string CellText(int row, int column) override { return m_inner.CellText(row, column); }
  int FocusedRow() override { return m_inner.FocusedRow(); }

 private:
  void Dawdle() const { std::this_thread::sleep_for(m_pause); }

  ListViewOperations& m_inner;
  const std::chrono::milliseconds m_pause;
};
