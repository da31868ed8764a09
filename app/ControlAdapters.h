#pragma once
// The application's control operations (ControlOperations.h) over the
// toolkit's real controls, for the search job and the main window's
// handlers. The toolkit knows nothing of these interfaces; this is the one
// place where the two meet.
//
// Every operation goes through the window's ControlGate: once the window is
// closing, an operation does nothing and reads as empty (0, ""), so a job
// that is still running when the window goes never touches a destroyed
// control. The adapters only borrow their controls.

#include "app/ControlGate.h"
#include "app/ControlOperations.h"

class EditBox;
class Label;
class ListView;
class RadioButton;

class EditBoxAdapter final : public EditBoxOperations {
 public:
  EditBoxAdapter(EditBox& box, ControlGate& gate) : m_box(box), m_gate(gate) {}
  std::string Text() override;

 private:
  EditBox& m_box;
  ControlGate& m_gate;
};

class LabelAdapter final : public LabelOperations {
 public:
  LabelAdapter(Label& label, ControlGate& gate) : m_label(label), m_gate(gate) {}
  void Text(std::string_view text) override;
  std::string Text() override;

 private:
  Label& m_label;
  ControlGate& m_gate;
};

class RadioButtonAdapter final : public RadioButtonOperations {
 public:
  RadioButtonAdapter(RadioButton& button, ControlGate& gate) : m_button(button), m_gate(gate) {}
  bool Checked() override;

 private:
  RadioButton& m_button;
  ControlGate& m_gate;
};

class ListViewAdapter final : public ListViewOperations {
 public:
  ListViewAdapter(ListView& list, ControlGate& gate) : m_list(list), m_gate(gate) {}
  void DeleteAllRows() override;
  int RowCount() override;
  int InsertRow(std::string_view text) override;
  void SetCellText(int row, int column, std::string_view text) override;
  // One repaint for the whole row (the last cell's) instead of one per cell:
  // a visible row costs the UI thread one paint.
  int AppendRow(std::span<const std::string_view> cells) override;
  std::string CellText(int row, int column) override;
  int FocusedRow() override;

 private:
  ListView& m_list;
  ControlGate& m_gate;
};
