// The desktop for screen readers and dark palettes: the grids, their
// headings, their cells, the value boxes and the attribute tree have names
// a screen reader reads (through the accessibility interfaces Qt hands to
// it), and the colours of bad and good values and of the rule editor's
// weights button keep a contrast of 4.5:1 on a light and on a dark palette.
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "desktop/EvalPage.h"
#include "desktop/FunctForm.h"
#include "desktop/FunctTableModel.h"
#include "desktop/OptionsPage.h"
#include "desktop/TextContrast.h"
#include "desktop/tests/FunctTestKit.h"
#include "desktop/tests/ShellFixture.h"
#include "model/MivoAttribute.h"

namespace mivo::test {
namespace {

// A dark palette as desktop themes give it: light text on dark cells.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

QPalette LightPalette() {
    QPalette light(QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    return light;
}

// The application's palette for the length of a scope.
class TPaletteScope {
public:
    explicit TPaletteScope(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }
    ~TPaletteScope() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

TEST(TextContrast, RatiosAndShadesKeepTheHue) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0, 128, 0), Qt::white), 5.14, 0.01);
    const struct {
        const char* Name;
        QColor Wanted;
        QColor Background;
    } cases[] = {
        {"red on white", QColor(BadValueColour), Qt::white},
        {"red on a dark cell", QColor(BadValueColour), QColor(0x1e, 0x1e, 0x1e)},
        {"green on a dark cell", QColor(GoodValueColour), QColor(0x1e, 0x1e, 0x1e)},
        {"blue on a dark button", QColor(WeightsButtonColour), QColor(0x35, 0x35, 0x35)},
        {"red on a mid grey", QColor(BadValueColour), QColor(0x77, 0x77, 0x77)},
    };
    for (const auto& c : cases) {
        const QColor shown = ReadableOn(c.Wanted, c.Background);
        EXPECT_GE(ContrastRatio(shown, c.Background), MinimumTextContrast) << c.Name;
        // The hue stays: the wanted colour's strongest channel stays the
        // strongest.
        const auto strongest = [](const QColor& colour) {
            const int r = colour.red(), g = colour.green(), b = colour.blue();
            return r >= g && r >= b ? 0 : g >= b ? 1 : 2;
        };
        EXPECT_EQ(strongest(shown), strongest(c.Wanted)) << c.Name << ": " << shown.name().toStdString();
    }
    // A colour that reads well already is kept.
    EXPECT_EQ(ReadableOn(QColor(0, 128, 0), Qt::white), QColor(0, 128, 0));
}

class ScreenReaders : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Form = ShowWithExample();
        Form->showMaximized();
        QCoreApplication::processEvents();
    }
    TOptionsPage& Options() {
        Form->SetCurrentPage(TModelPage::Options);
        QCoreApplication::processEvents();
        return dynamic_cast<TOptionsPage&>(Form->Page(TModelPage::Options));
    }
    TEvalPage& Evaluation() {
        Form->SetCurrentPage(TModelPage::Evaluation);
        QCoreApplication::processEvents();
        return dynamic_cast<TEvalPage&>(Form->Page(TModelPage::Evaluation));
    }
    // Heading cells the caller owns, handed to Qt's registry, which frees
    // them at the end of the test.
    QList<QAccessibleInterface*> Kept(const QList<QAccessibleInterface*>& cells) {
        for (QAccessibleInterface* cell : cells)
            if (QAccessible::uniqueId(cell) == 0) registered_.push_back(QAccessible::registerAccessibleInterface(cell));
        return cells;
    }
    void TearDown() override {
        for (const QAccessible::Id id : registered_) QAccessible::deleteAccessibleInterface(id);
        ShellTest::TearDown();
    }
    static QString Name(QObject* object) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        return face != nullptr ? face->text(QAccessible::Name) : QStringLiteral("<none>");
    }
    TModelForm* Form = nullptr;

private:
    std::vector<QAccessible::Id> registered_;
};

// The grids by name, each cell by its value with its attribute and option
// as description, its column heading by the option, its row heading by
// the attribute; the value boxes by their labels; the tree by name.
TEST_F(ScreenReaders, GridsHeadingsCellsValueBoxesAndTheTreeHaveNames) {
    const TMivoModel& model = Form->Model();
    struct TGrid {
        const char* Name;
        TOptionGridView* View;
        TOptionGridModel* Model;
        QComboBox* ValueBox;
        std::function<void(int, int)> SetCurrentCell;
    };
    TOptionsPage& options = Options();
    const TGrid optionsGrid{"Options", options.OptGrid, options.GridModel, options.OptValEdit,
                            [&options](int r, int c) { options.SetCurrentCell(r, c); }};
    TEvalPage& evaluation = Evaluation();
    const TGrid evaluationGrid{"Evaluation", evaluation.EvalGrid, evaluation.GridModel, evaluation.EvalValEdit,
                               [&evaluation](int r, int c) { evaluation.SetCurrentCell(r, c); }};
    for (const TGrid& grid : {optionsGrid, evaluationGrid}) {
        SCOPED_TRACE(grid.Name);
        Form->SetCurrentPage(grid.View == options.OptGrid ? TModelPage::Options : TModelPage::Evaluation);
        QCoreApplication::processEvents();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid.View);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(grid.Name));
        EXPECT_FALSE(Name(grid.View->horizontalHeader()).isEmpty());
        EXPECT_FALSE(Name(grid.View->verticalHeader()).isEmpty());

        QAccessibleTableInterface* table = face->tableInterface();
        ASSERT_NE(table, nullptr);
        // View row 1 is grid row 2: the first attribute of the page's list.
        const TMivoAttribute* attribute = grid.Model->RowAttribute(2);
        ASSERT_NE(attribute, nullptr);
        const QString option = QString::fromStdString(model.OptionName(1));
        QAccessibleInterface* cell = table->cellAt(1, 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), grid.Model->data(grid.Model->index(1, 1), Qt::DisplayRole).toString());
        const QString description = cell->text(QAccessible::Description);
        EXPECT_TRUE(description.contains(QString::fromStdString(attribute->GetName()))) << description.toStdString();
        EXPECT_TRUE(description.contains(option)) << description.toStdString();
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        const QList<QAccessibleInterface*> columnHeads = Kept(place->columnHeaderCells());
        ASSERT_EQ(columnHeads.size(), 1);
        EXPECT_EQ(columnHeads[0]->text(QAccessible::Name), option);
        const QList<QAccessibleInterface*> rowHeads = Kept(place->rowHeaderCells());
        ASSERT_EQ(rowHeads.size(), 1);
        EXPECT_EQ(rowHeads[0]->text(QAccessible::Name), QString::fromStdString(attribute->GetName()));
        // The option-name row.
        QAccessibleInterface* nameCell = table->cellAt(0, 1);
        ASSERT_NE(nameCell, nullptr);
        EXPECT_EQ(nameCell->text(QAccessible::Name), option);

        // The value box is named by the label linked to it.
        const TMivoAttribute* basic = Form->State().BasicAttrs()[0];
        const auto& rows = grid.View == options.OptGrid ? Form->State().BasicAttrs() : Form->State().AllAttrs();
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), basic) - rows.begin()) + 2;
        grid.SetCurrentCell(row, 1);
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid.ValueBox->isVisible());
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(grid.ValueBox);
        ASSERT_NE(box, nullptr);
        const auto labels = box->relations(QAccessible::Label);
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), "Value:");
        EXPECT_TRUE(labels.first().first->object() != nullptr &&
                    static_cast<QWidget*>(labels.first().first->object())->isVisible());
    }
    EXPECT_EQ(Name(Form->ModTreeView()), "Attribute tree");
}

// The colours of bad and good values in both grids, and in the rule
// editor's table, keep 4.5:1 on the cells, and the weights button's blue on
// the buttons, on a light and on a dark palette.
TEST_F(ScreenReaders, BadAndGoodValuesAndTheWeightsButtonReadOnLightAndDarkPalettes) {
    for (const auto& [name, palette] : {std::pair("light", LightPalette()), std::pair("dark", DarkPalette())}) {
        SCOPED_TRACE(name);
        TPaletteScope scope(palette);
        for (const auto& [view, model] : {std::pair(Options().OptGrid, Options().GridModel),
                                           std::pair(Evaluation().EvalGrid, Evaluation().GridModel)}) {
            const QColor cells = view->palette().color(QPalette::Base);
            EXPECT_EQ(cells, palette.color(QPalette::Base));
            int coloured = 0;
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QVariant colour = model->data(model->index(r, c), Qt::ForegroundRole);
                    if (!colour.isValid()) continue;
                    ++coloured;
                    const QColor text = colour.value<QBrush>().color();
                    EXPECT_GE(ContrastRatio(text, cells), MinimumTextContrast)
                        << "row " << r << ", column " << c << ": " << text.name().toStdString();
                }
            }
            EXPECT_GT(coloured, 0);
        }

        testkit::TTestModel fixture;
        testkit::TMemoryClipboard clipboard;
        testkit::TKeepingViewer viewer;
        testkit::THelpRecorder help;
        const TFunctServices services{clipboard, Prompts, viewer, help};
        TFunctForm editor(fixture.model, services);
        editor.LoadAttribute(*fixture.car);
        const QPalette& buttons = editor.FncWeiBtn()->palette();
        EXPECT_GE(ContrastRatio(buttons.color(QPalette::ButtonText), buttons.color(QPalette::Button)),
                  MinimumTextContrast);
        const TFunctTableModel& table = *editor.GridModel();
        for (const int row : {1, 12}) {
            const QColor text = table.data(table.index(row, 1), Qt::ForegroundRole).value<QBrush>().color();
            EXPECT_GE(ContrastRatio(text, palette.color(QPalette::Base)), MinimumTextContrast) << row;
        }
    }
}

}  // namespace
}  // namespace mivo::test
