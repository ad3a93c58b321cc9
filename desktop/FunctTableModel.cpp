/*
 * Presents the decision function of an attribute as a Qt table model. SetFunction caches, inside a
 * model reset, only the attribute's name, its discrete output scale and, per input, its name,
 * value names and bad/good brushes. Every cell's text and roles are computed from the function's
 * rules whenever a view asks. Row 0 and column 0 are headers, so rule r sits in row r + 1 and
 * input k in column k + 1, with the result in ResultColumn. ResultsChanged must be called after
 * results change, since the model does not watch the function.
 */
#include "desktop/FunctTableModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include "desktop/FunctForm.h"
#include "desktop/TextContrast.h"
#include "model/MivoAttribute.h"
#include "model/MivoFunction.h"
#include "model/MivoScale.h"

namespace mivo {

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TFunctTableModel::TFunctTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TFunctTableModel::SetFunction(const TMivoAttribute* attribute, const TMivoFunction* funct) {
    // The reset brackets every change of the cached state, so attached views ask again for counts
    // instead of reading indexes of the old function.
    beginResetModel();
    // A function without an attribute, or an attribute without a function, both end as an empty
    // grid: each pointer is kept only when the other is, and the counts are 0 while funct_ is
    // null.
    attribute_ = funct ? attribute : nullptr;
    funct_ = attribute_ ? funct : nullptr;
    // A non-discrete output scale leaves scale_ null; ResultText then gives empty text and
    // ColumnTexts gives nothing for the result column.
    scale_ = attribute_ ? dynamic_cast<const TMivoDiscreteScale*>(attribute_->Scale()) : nullptr;
    name_ = attribute_ ? ToQt(attribute_->GetName()) : QString();
    inputs_.clear();
    if (attribute_) {
        for (int k = 0; k < attribute_->InpCount(); ++k) {
            const TMivoAttribute* input = attribute_->Inputs(k);
            Input entry;
            entry.Name = ToQt(input->GetName());
            // An input whose scale is not discrete still gets a column, but with no value names or
            // colours, so its cells show no text and no foreground.
            if (const auto* scale = dynamic_cast<const TMivoDiscreteScale*>(input->Scale())) {
                for (int v = 0; v < scale->Count(); ++v) {
                    entry.Values.push_back(ToQt(scale->ValueName(v)));
                    // Colours runs parallel to Values, one entry per value; an invalid QVariant
                    // means the view's own colour.
                    if (scale->IsBad(v))
                        entry.Colours.emplace_back(QBrush(FncBadColour));
                    else if (scale->IsGood(v))
                        entry.Colours.emplace_back(QBrush(FncGoodColour));
                    else
                        entry.Colours.emplace_back();
                }
            }
            inputs_.push_back(std::move(entry));
        }
    }
    endResetModel();
}

void TFunctTableModel::ResultsChanged() {
    // With no rules there is no row 1 and nothing is emitted; with 4 rules, rows 1 to 4 of the
    // result column repaint.
    if (!funct_ || funct_->RuleCount() == 0) return;
    Q_EMIT dataChanged(index(1, ResultColumn()), index(funct_->RuleCount(), ResultColumn()),
                     {Qt::DisplayRole, Qt::FontRole});
}

int TFunctTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !funct_) return 0;
    // One header row above the rules: 5 rules give 6 rows.
    return funct_->RuleCount() + 1;
}

int TFunctTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !funct_) return 0;
    // The rule-number column, one per input, then the result column: 3 inputs give 5 columns.
    return InputCount() + 2;
}

QString TFunctTableModel::ResultText(int rule) const {
    if (!scale_) return {};
    // The result is the interval RuleLow..RuleHigh on the output scale, put in words by
    // RuleValueText.
    return ToQt(RuleValueText(*scale_, funct_->RuleLow(rule), funct_->RuleHigh(rule)));
}

QString TFunctTableModel::CellText(int row, int column) const {
    // Coordinates outside the grid give empty text instead of indexing inputs_ or the rules.
    if (!funct_ || row < 0 || row > funct_->RuleCount() || column < 0 || column > ResultColumn()) return {};
    if (row == 0) {
        if (column == 0) return {};
        return column == ResultColumn() ? name_ : inputs_[static_cast<std::size_t>(column - 1)].Name;
    }
    // Rule rows are numbered from 1, the same as the row.
    if (column == 0) return QString::number(row);
    const int rule = row - 1;
    if (column == ResultColumn()) return ResultText(rule);
    const Input& input = inputs_[static_cast<std::size_t>(column - 1)];
    const int value = funct_->ArgValue(column - 1, rule);
    // A value index that is negative or past the input's value names shows as an empty cell.
    return value >= 0 && value < input.Values.size() ? input.Values[value] : QString();
}

QStringList TFunctTableModel::ColumnTexts(int column) const {
    if (column >= 1 && column <= InputCount()) return inputs_[static_cast<std::size_t>(column - 1)].Values;
    QStringList texts;
    // For output values "low" and "high" the list is low, >=low, high, >=high, *.
    if (column == ResultColumn() && scale_) {
        for (int v = 0; v < scale_->Count(); ++v) {
            texts.push_back(ToQt(scale_->ValueName(v)));
            texts.push_back(QStringLiteral(">=") + texts.back());
        }
        texts.push_back(QStringLiteral("*"));
    }
    // Column 0 and columns outside the grid get an empty list.
    return texts;
}

QVariant TFunctTableModel::data(const QModelIndex& index, int role) const {
    if (!funct_ || !index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::TextAlignmentRole:
        return column == 0 ? QVariant(Qt::AlignRight | Qt::AlignTop) : QVariant(Qt::AlignLeft | Qt::AlignTop);
    case Qt::FontRole: {
        const bool bold = (row == 0 && column == ResultColumn()) ||
                          (row > 0 && column == ResultColumn() && funct_->RuleEntered(row - 1));
        if (!bold) return {};
        // Only the weight is set: the view's own font supplies the rest.
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::ForegroundRole: {
        // Headers and result cells keep the view's foreground; only input values are coloured.
        if (row == 0 || column == 0 || column == ResultColumn()) return {};
        const Input& input = inputs_[static_cast<std::size_t>(column - 1)];
        const int value = funct_->ArgValue(column - 1, row - 1);
        if (value < 0 || value >= static_cast<int>(input.Colours.size())) return {};
        const QVariant& colour = input.Colours[static_cast<std::size_t>(value)];
        if (!colour.isValid()) return {};
        // Readable on the cells of the palette in use.
        const QColor cells = QGuiApplication::palette().color(QPalette::Base);
        return QBrush(ReadableOn(colour.value<QBrush>().color(), cells));
    }
    case Qt::BackgroundRole:
        // Row 0 and column 0 take the palette's button brush, which sets them apart from the rule
        // cells.
        if (IsHeader(row, column)) return QGuiApplication::palette().brush(QPalette::Button);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TFunctTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (IsResultCell(index.row(), index.column())) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

}  // namespace mivo
