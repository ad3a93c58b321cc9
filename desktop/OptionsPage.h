// The options page of the model window: the grid of basic attributes by
// options (desktop/OptionGrid.h), the option-name edit and the value box
// above it (one shown at a time, for the current cell), the option
// commands and value entry by keys.
//
// Every change of option data ends alike: the model marked changed, an
// option undo point, the grid refreshed, the controls updated. The name
// edit takes one undo point per visit, when the name differs on leaving;
// it refuses tabs and line breaks, which the option-data texts cannot
// carry. From the keyboard: F2 on a name cell or the label's Alt+N goes
// into the name box (from a value row too: the name cell becomes current),
// Return or Tab leaves it for the grid.
#pragma once

#include "desktop/FramePage.h"
#include "desktop/OptionGrid.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace mivo {

class TOptionsPage final : public TFramePage {
public:
    explicit TOptionsPage(TModelForm& form);
    ~TOptionsPage() override;

    void Fill() override;
    void Refresh() override;
    bool PreviewKey(QKeyEvent& event) override;
    void ClearTree() override;
    void ModelReplaced() override;
    void OptionsReplaced(const TGridCells& cells) override;
    void CurrentCells(TGridCells& cells) const override;
    bool CommitPendingOptionEdit() override;

    // --- commands ---------------------------------------------------------

    // Add from the button puts the new option after the current one, from
    // the menu before it; either way it becomes current.
    void OptAddBtnClick(bool fromButton);
    void OptDelBtnClick();
    void OptCutBtnClick();
    void OptCopyBtnClick();
    void OptDupBtnClick();
    void OptPasteBtnClick();
    void OptLeftBtnClick();
    void OptRightBtnClick();
    // The value box's item (the last one, "*", is undefined) for the
    // current cell.
    void OptValEditChange(int item);

    // The grid's current cell in grid numbering; -1 for none.
    TGridCells Cell() const;
    void SetCurrentCell(int gridRow, int gridCol);

    TOptionGridView* OptGrid = nullptr;
    TOptionGridModel* GridModel = nullptr;
    QLabel* OptNameLabel = nullptr;  // "&Name:", shown with the name box
    QLineEdit* OptNameEdit = nullptr;
    QLabel* OptValLabel = nullptr;  // "&Value:", shown with the value box
    QComboBox* OptValEdit = nullptr;

private:
    class TNameEditFilter;

    void FillOptionsGrid();
    void CellChanged();
    void OptionDataChanged(bool refill);
    void NameEditEnter();
    void NameEditChange(const QString& text);
    void NameEditExit();
    void NameEditEscape();
    int CurrentOption() const;
    // The key is Alt with the name label's letter.
    bool IsNameLabelKey(const QKeyEvent& event) const;
    TModelWindowState& State() const;
    // The evaluation page's grid, whose option widths go with a cut option.
    TOptionGridView* EvalGrid() const;

    std::unique_ptr<TNameEditFilter> name_filter_;
    bool name_entered_ = false;
};

}  // namespace mivo
