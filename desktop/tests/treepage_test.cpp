// The Model page: every tree command with Yes and No, the drops, the table
// sizes, the depth limit and the mended faults. After every command the
// tree equals the model's pre-order and the window's attribute lists hold
// only attributes of the tree.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/MivoAttribute.h"
#include "model/MivoFile.h"
#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "model/MivoScale.h"
#include "model/TreeEdit.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QDropEvent>
#include <QMimeData>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "desktop/EvalPage.h"
#include "desktop/FindForm.h"
#include "desktop/NodeImages.h"
#include "desktop/ScaleForm.h"
#include "desktop/TreeFill.h"
#include "desktop/TreePage.h"
#include "desktop/tests/ShellFixture.h"

namespace mivo {
namespace {

using test::ShellTest;

// Compares models by their saved text. The Modified flag is put back so that taking a snapshot
// never changes what later checks of Modified see.
std::vector<std::string> Snapshot(TMivoModel& model) {
    const bool modified = model.Modified;
    std::vector<std::string> lines;
    SaveToStrings(model, lines);
    model.Modified = modified;
    return lines;
}

// A discrete scale of values "v0", "v1" and so on: for example, size 3 gives v0, v1, v2.
// DefaultBounds is called only after all the values are added.
std::unique_ptr<TMivoDiscreteScale> NamedScale(int size) {
    auto scale = std::make_unique<TMivoDiscreteScale>();
    for (int v = 0; v < size; ++v) scale->AddValue("v" + std::to_string(v));
    scale->DefaultBounds();
    return scale;
}

// Every test starts on the three-levels model: Car over Cost and Safety, and Cost over Price and
// Upkeep.
class TreePageTest : public ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        Open(MIVO_TEST_DATA "/model/three-levels.mvo");
    }

    // Opens a further model window and points page at its Model page, so the helpers below then
    // work on the newest window.
    void Open(const std::string& path) {
        form = Main->OpenModelWindow(path);
        page = &dynamic_cast<TTreePage&>(form->Page(TModelPage::Model));
    }
    TMivoModel& Model() { return form->Model(); }
    TMainForm& MainForm() { return *Main; }
    TMivoAttribute* A(const std::string& name) { return Model().FindByName(name); }
    // UpdateControls makes the commands' enabled state follow the new selection, as the command
    // checks expect.
    void Select(const std::string& name) {
        page->SelectNode(A(name));
        form->UpdateControls();
    }

    // The tree is the model's pre-order (texts, bound attributes, order),
    // the node map finds every node, and the lists hold only attributes of
    // the tree (compared by address, never dereferenced).
    void ExpectInStep(const std::string& what) {
        // Walks the tree items in pre-order next to Model().Attributes(). The size check is an
        // ASSERT so the loop never indexes past either list. A top-level item has no parent item,
        // and its attribute's parent must then be the model's root.
        const std::vector<TMivoAttribute*> attributes = Model().Attributes();
        std::vector<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(form->ModTreeView()); *it; ++it) nodes.push_back(*it);
        ASSERT_EQ(nodes.size(), attributes.size()) << what;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(NodeAttribute(nodes[i]), attributes[i]) << what << " " << i;
            EXPECT_EQ(nodes[i]->text(0).toStdString(), attributes[i]->GetName()) << what << " " << i;
            EXPECT_EQ(page->NodeOf(attributes[i]), nodes[i]) << what << " " << i;
            const TMivoAttribute* parent = NodeAttribute(nodes[i]->parent());
            EXPECT_EQ(parent ? parent : Model().Root(), attributes[i]->Parent()) << what << " " << i;
        }
        // A set of addresses, so membership can be tested without reading attributes that may
        // already be freed.
        const std::set<const TMivoAttribute*> tree(attributes.begin(), attributes.end());
        for (const auto* list : {&form->State().BasicAttrs(), &form->State().AllAttrs(), &form->State().ChartAttrs()})
            for (const TMivoAttribute* a : *list) EXPECT_TRUE(tree.count(a)) << what;
        if (const TMivoAttribute* current = form->CurrentObject()) {
            EXPECT_TRUE(tree.count(current)) << what;
        }
        // The all-attributes list must hold every attribute of the tree, and not only a subset of
        // it.
        EXPECT_EQ(form->State().AllAttrs().size(), attributes.size()) << what;
    }

    TModelForm* form = nullptr;
    TTreePage* page = nullptr;
};

// --- every command with Yes and No -----------------------------------------------

struct TCommandCase {
    // Case name, used in failure messages.
    const char* what;
    // Name of the attribute selected before the command runs.
    const char* current;
    std::function<void(TTreePage&)> run;
    std::function<void(TreePageTest&)> prepare;  // before the command (optional)
    // Checks after a Yes answer. In CommandsWithoutQuestions it runs after every command, since
    // nothing is asked there.
    std::function<void(TreePageTest&)> afterYes;
};

// Each command runs twice on a freshly opened model, answered No and then Yes. Each run asks
// exactly one Confirmation. No must leave the saved text unchanged, and Yes must mark the model
// Modified and pass the case's own checks.
TEST_F(TreePageTest, EveryQuestionedCommandWithYesAndNo) {
    const std::vector<TCommandCase> cases = {
        {"add under a table", "Cost", [](TTreePage& p) { p.ModAddBtnClick(); }, nullptr,
         [](TreePageTest& t) {
             // Adding under Cost, which has a table, drops Cost's function. The new attribute
             // becomes Cost's third input and the current object.
             EXPECT_EQ(t.A("Cost")->InpCount(), 3);
             EXPECT_EQ(t.A("Cost")->Funct(), nullptr);
             EXPECT_EQ(t.A("Cost")->Inputs(2)->GetName(), SNewAttribute);
             EXPECT_EQ(t.form->CurrentObject(), t.A("Cost")->Inputs(2));
         }},
        {"delete a basic attribute", "Price", [](TTreePage& p) { p.ModDelBtnClick(); }, nullptr,
         [](TreePageTest& t) {
             // Deleting Price removes Cost's function, and the selection moves up to Cost.
             EXPECT_EQ(t.A("Price"), nullptr);
             EXPECT_EQ(t.A("Cost")->Funct(), nullptr);
             EXPECT_EQ(t.form->CurrentObject(), t.A("Cost"));
         }},
        {"delete a subtree", "Cost", [](TTreePage& p) { p.ModDelBtnClick(); }, nullptr,
         [](TreePageTest& t) {
             // Deleting Cost's subtree removes its inputs but keeps Cost, now basic and without a
             // function.
             EXPECT_TRUE(t.A("Cost")->IsBasic());
             EXPECT_EQ(t.A("Cost")->Funct(), nullptr);
             EXPECT_EQ(t.A("Upkeep"), nullptr);
         }},
        {"cut", "Upkeep", [](TTreePage& p) { p.ModCutBtnClick(); }, nullptr,
         [](TreePageTest& t) {
             EXPECT_EQ(t.A("Upkeep"), nullptr);
             ASSERT_NE(t.MainForm().SubtreeClipboard(), nullptr);
             EXPECT_EQ(t.MainForm().SubtreeClipboard()->GetName(), "Upkeep");
         }},
        {"paste under a table", "Cost", [](TTreePage& p) { p.ModPasteBtnClick(); },
         [](TreePageTest& t) { t.MainForm().CopySubtree(t.Model(), t.A("Safety")); },
         [](TreePageTest& t) {
             EXPECT_EQ(t.A("Cost")->InpCount(), 3);
             EXPECT_EQ(t.A("Cost")->Funct(), nullptr);
             EXPECT_EQ(t.form->CurrentObject(), t.A("Cost")->Inputs(2));
             EXPECT_NE(t.MainForm().SubtreeClipboard(), nullptr);  // kept for another paste
         }},
        {"drop onto another table", "Safety", [](TTreePage& p) { p.DropCurrentOn(p.Form().Model().FindByName("Cost")); },
         nullptr,
         [](TreePageTest& t) {
             // Moving Safety under Cost changes the input structure of both Cost and Car, so both
             // functions go.
             EXPECT_EQ(t.A("Safety")->Parent(), t.A("Cost"));
             EXPECT_EQ(t.A("Cost")->Funct(), nullptr);
             EXPECT_EQ(t.A("Car")->Funct(), nullptr);
         }},
        {"no scale", "Upkeep",
         [](TTreePage& p) { p.AtrScaleEditChange(0); }, nullptr,
         [](TreePageTest& t) {
             EXPECT_EQ(t.A("Upkeep")->Scale(), nullptr);
             EXPECT_EQ(t.A("Upkeep")->ValueCount(), 0);
             EXPECT_EQ(t.A("Cost")->Funct(), nullptr);
         }},
        {"delete scale", "Cost", [](TTreePage& p) { p.ModDelScaleItemClick(); }, nullptr,
         [](TreePageTest& t) {
             EXPECT_EQ(t.A("Cost")->Scale(), nullptr);
             EXPECT_EQ(t.A("Cost")->Funct(), nullptr);
             EXPECT_EQ(t.A("Car")->Funct(), nullptr);
         }},
    };
    for (const TCommandCase& c : cases) {
        for (const bool yes : {false, true}) {
            // Reopened for each answer, so the No run and the Yes run start from the same file.
            Open(MIVO_TEST_DATA "/model/three-levels.mvo");
            // Every attribute charted: the chart list must lose what goes.
            form->State().SetChartAttrs(Model().Attributes());
            if (c.prepare) c.prepare(*this);
            Select(c.current);
            const auto before = Snapshot(Model());
            Prompts.ClearLog();
            // Exactly one answer is scripted, and the log size check below fails if the command
            // asks more than once.
            Prompts.ExpectMessage(yes ? TMsgAnswer::Yes : TMsgAnswer::No);
            c.run(*page);
            // Failure messages say which answer was given: " (No)" or " (Yes)".
            const std::string what = std::string(c.what) + (yes ? " (Yes)" : " (No)");
            ASSERT_EQ(Prompts.Log().size(), 1u) << what;
            EXPECT_EQ(Prompts.Log()[0].MsgKind, TMsgKind::Confirmation) << what;
            ExpectInStep(what);
            if (yes) {
                c.afterYes(*this);
                EXPECT_TRUE(Model().Modified) << what;
            } else {
                // With No, the saved text must be the same as before the command.
                EXPECT_EQ(Snapshot(Model()), before) << what;
            }
        }
    }
    // The texts name the tables that go.
    Open(MIVO_TEST_DATA "/model/three-levels.mvo");
    Select("Price");
    Prompts.ClearLog();
    Prompts.ExpectMessage(TMsgAnswer::No);
    page->ModDelBtnClick();
    // The parts of the question are joined by "\r". The text names every function that would be
    // lost.
    EXPECT_EQ(Prompts.Messages()[0],
              "Do you want to delete basic attribute \"Price\"?\rThis will also delete the utility function of "
              "attribute \"Cost\".");
    Select("Safety");
    Prompts.ExpectMessage(TMsgAnswer::No);
    page->DropCurrentOn(A("Cost"));
    // Index 1, because the log was not cleared after the delete question.
    EXPECT_EQ(Prompts.Messages()[1],
              "Moving this subtree will delete the functions \"Cost\" and \"Car\".\rDo you still want to move the "
              "subtree?");
}

// Commands that change no table ask nothing. The prompt log must stay empty, and the tree must
// still match the model afterwards.
TEST_F(TreePageTest, CommandsWithoutQuestions) {
    const std::vector<TCommandCase> cases = {
        {"add to a basic attribute", "Price", [](TTreePage& p) { p.ModAddBtnClick(); }, nullptr,
         [](TreePageTest& t) { EXPECT_EQ(t.A("Price")->InpCount(), 1); }},
        {"copy", "Cost", [](TTreePage& p) { p.ModCopyBtnClick(); }, nullptr,
         [](TreePageTest& t) { EXPECT_EQ(t.MainForm().SubtreeClipboard()->GetName(), "Cost"); }},
        {"duplicate", "Cost", [](TTreePage& p) { p.ModDupBtnClick(); }, nullptr,
         [](TreePageTest& t) {
             // The duplicate becomes root's second input, keeps the name "Cost" and carries its
             // own function.
             EXPECT_EQ(t.Model().Root()->InpCount(), 2);
             EXPECT_EQ(t.Model().Root()->Inputs(1)->GetName(), "Cost");
             EXPECT_NE(t.Model().Root()->Inputs(1)->Funct(), nullptr);
         }},
        {"move up", "Safety", [](TTreePage& p) { p.ModUpBtnClick(); }, nullptr,
         [](TreePageTest& t) {
             EXPECT_EQ(t.A("Car")->Inputs(0), t.A("Safety"));
             EXPECT_EQ(t.A("Car")->Funct()->Rules().Get(0), "0000+");  // Safety no, Cost high
             // Moving an input keeps the expanded state of the other nodes.
             EXPECT_TRUE(t.page->NodeOf(t.A("Cost"))->isExpanded());
         }},
        {"move down", "Price", [](TTreePage& p) { p.ModDnBtnClick(); }, nullptr,
         [](TreePageTest& t) { EXPECT_EQ(t.A("Cost")->Inputs(1), t.A("Price")); }},
        {"move the first up: nothing", "Price", [](TTreePage& p) { p.ModUpBtnClick(); }, nullptr,
         [](TreePageTest& t) { EXPECT_EQ(t.A("Cost")->Inputs(0), t.A("Price")); }},
        {"delete function", "Car", [](TTreePage& p) { p.ModDelFncItemClick(); }, nullptr,
         [](TreePageTest& t) { EXPECT_EQ(t.A("Car")->Funct(), nullptr); }},
        {"drop on empty space, no table on the way", "Price", [](TTreePage& p) { p.DropCurrentOn(nullptr); },
         [](TreePageTest& t) { t.A("Cost")->SetFunct(nullptr); },
         [](TreePageTest& t) { EXPECT_EQ(t.Model().Root()->Inputs(1), t.A("Price")); }},
    };
    for (const TCommandCase& c : cases) {
        Open(MIVO_TEST_DATA "/model/three-levels.mvo");
        if (c.prepare) c.prepare(*this);
        Select(c.current);
        Prompts.ClearLog();
        c.run(*page);
        EXPECT_TRUE(Prompts.Log().empty()) << c.what;
        ExpectInStep(c.what);
        c.afterYes(*this);
    }
}

TEST_F(TreePageTest, DropsAreCheckedAtDragOverAndAtDrop) {
    // Solo over Only (equal scales), Pair over Left and Right.
    TMivoAttribute* root = Model().Root();
    // Builds Solo over a single input Only, with equal three-value scales and a table on Solo.
    // StructureChanged, FillTree and ModelReplaced then rebuild the window's lists, tree and page
    // after the model was changed behind them.
    TMivoAttribute* solo = root->AddInput(std::make_unique<TMivoAttribute>("Solo"));
    solo->SetScale(NamedScale(3));
    TMivoAttribute* only = solo->AddInput(std::make_unique<TMivoAttribute>("Only"));
    only->SetScale(NamedScale(3));
    ASSERT_NE(solo->CreateFunction(), nullptr);
    form->State().StructureChanged();
    form->FillTree();
    page->ModelReplaced();

    // Each row gives the dragged attribute, the drop target and the CheckDrop result expected.
    const struct {
        const char* dragged;
        const char* target;  // nullptr: empty space
        TDropCheck check;
    } checks[] = {
        {"Car", "Price", TDropCheck::OntoItself},  // a descendant
        {"Cost", "Cost", TDropCheck::OntoItself},
        {"Price", "Cost", TDropCheck::OwnParent},  // two inputs
        {"Only", "Solo", TDropCheck::Accepted},    // one input, equal scales
        {"Safety", nullptr, TDropCheck::Accepted},
        {"Safety", "Price", TDropCheck::Accepted},
    };
    // A target of nullptr stands for empty space in the tree.
    for (const auto& c : checks)
        EXPECT_EQ(CheckDrop(root, A(c.dragged), c.target ? A(c.target) : nullptr), c.check)
            << c.dragged << " on " << (c.target ? c.target : "empty space");

    // Refused at drop too: nothing asked, nothing freed.
    const auto before = Snapshot(Model());
    // Car onto its descendant Price, and Price onto its own parent, are refused at drop as well as
    // at drag-over. The snapshot and Cost's function show that nothing was freed.
    Select("Car");
    page->DropCurrentOn(A("Price"));
    Select("Price");
    page->DropCurrentOn(A("Cost"));
    EXPECT_EQ(Snapshot(Model()), before);
    EXPECT_NE(A("Cost")->Funct(), nullptr);

    // Unequal scales: refused.
    only->SetScale(NamedScale(2));
    // With two values against Solo's three, Only may not take Solo's place. The scale is set back
    // to three values before the merge below.
    EXPECT_EQ(CheckDrop(root, only, solo), TDropCheck::OwnParent);
    only->SetScale(NamedScale(3));

    // The merge: Only takes Solo's place; the question names the table once.
    Select("Only");
    Prompts.ExpectMessage(TMsgAnswer::Yes);
    // Only replaces Solo, so only Solo's function goes, and the question names it once.
    page->DropCurrentOn(A("Solo"));
    EXPECT_EQ(Prompts.Messages().back(),
              "Moving this subtree will delete the function \"Solo\".\rDo you still want to move the subtree?");
    EXPECT_EQ(A("Solo"), nullptr);
    // Car stays at index 0, and Only takes the slot Solo had.
    EXPECT_EQ(root->Inputs(1)->GetName(), "Only");
    EXPECT_EQ(form->CurrentObject(), root->Inputs(1));
    ExpectInStep("merge");

    // A drag from another widget (or window) is refused at drag-over, and
    // its drop changes nothing.
    QTreeWidget* tree = form->ModTreeView();
    // A drag from another widget, carrying only text, aimed at the centre of Cost's node and sent
    // straight to the viewport.
    QMimeData data;
    data.setText("Price");
    const QPoint at = tree->visualItemRect(page->NodeOf(A("Cost"))).center();
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &move);
    // Not accepted at drag-over, and the drop that follows changes nothing.
    EXPECT_FALSE(move.isAccepted());
    const auto outside = Snapshot(Model());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    EXPECT_EQ(Snapshot(Model()), outside);
    ExpectInStep("outside drop");
}

TEST_F(TreePageTest, TheOnlyTopAttributeCannotBeCut) {
    Select("Car");
    // Car is the only top attribute. Cut is disabled, and calling the handler directly still
    // changes nothing and holds nothing.
    EXPECT_FALSE(form->Commands().Enabled(TCommandId::ModCut));
    const auto before = Snapshot(Model());
    page->ModCutBtnClick();
    EXPECT_EQ(Snapshot(Model()), before);
    EXPECT_EQ(Main->SubtreeClipboard(), nullptr);
    ExpectInStep("cut the only top attribute");
}

TEST_F(TreePageTest, NewTablesOf200And1000And1001Rules) {
    // An aggregate over two inputs whose sizes give the rule count.
    const struct {
        // Value counts of A and B; the rule count is a times b. For example, 10 × 20 = 200 rules
        // is silent, 20 × 50 = 1000 warns, and 7 × 143 = 1001 is refused.
        int a, b;
        int messages;  // 0 silent, 1 warning then the editor, 2 refused
    } cases[] = {{10, 20, 0}, {20, 50, 1}, {7, 143, 2}};
    for (const auto& c : cases) {
        Open(MIVO_TEST_DATA "/model/three-levels.mvo");
        // Big, with inputs A and B, is added under the root of a freshly opened model, then the
        // window is rebuilt.
        TMivoAttribute* top = Model().Root()->AddInput(std::make_unique<TMivoAttribute>("Big"));
        top->SetScale(NamedScale(3));
        top->AddInput(std::make_unique<TMivoAttribute>("A"))->SetScale(NamedScale(c.a));
        top->AddInput(std::make_unique<TMivoAttribute>("B"))->SetScale(NamedScale(c.b));
        form->State().StructureChanged();
        form->FillTree();
        page->ModelReplaced();
        Select("Big");
        Prompts.ClearLog();
        if (c.messages == 1) Prompts.ExpectMessage(TMsgAnswer::Yes);
        if (c.messages == 2) Prompts.ExpectMessage(TMsgAnswer::Ok);
        // The editor: OK for the large table, Cancel for the others.
        if (c.messages < 2) Prompts.ExpectExec([&](QDialog&) { return c.messages == 1 ? 1 : 2; });
        page->ModFncBtnClick();
        // Rule count, used in the expected messages and in the trace output.
        const int rules = c.a * c.b;
        if (c.messages == 0) {
            EXPECT_TRUE(Prompts.Messages().empty()) << rules;
            // At 200 rules the editor opens without a warning, and Cancel leaves no table behind.
            EXPECT_EQ(top->Funct(), nullptr) << "Cancel leaves the attribute without the new table";
        } else if (c.messages == 1) {
            EXPECT_EQ(Prompts.Log()[0].MsgKind, TMsgKind::Warning);
            EXPECT_EQ(Prompts.Messages()[0], Format(SLargeTable, rules, "Big"));
            ASSERT_NE(top->Funct(), nullptr);
            // The accepted table has exactly a times b rules: 20 × 50 = 1000.
            EXPECT_EQ(top->Funct()->RuleCount(), 1000);
        } else {
            EXPECT_EQ(Prompts.Log()[0].MsgKind, TMsgKind::Error);
            EXPECT_EQ(Prompts.Messages()[0], Format(STooLargeTable, rules, "Big"));
            // At 1001 rules an error is shown, and the editor does not open.
            EXPECT_EQ(top->Funct(), nullptr);
        }
        ExpectInStep("table of " + std::to_string(rules));
    }
}

TEST_F(TreePageTest, TheDepthLimitAndOneBeyond) {
    // A chain at the deepest level every copy of a model reads back.
    test::TScratchDir scratch;
    const std::string path = scratch.File("deep.mvo");
    {
        // A chain L1 … LMaxAttributeLevel under the root, each with two values, is saved to a
        // scratch file. The block ends before the file is opened, so the model built here is gone
        // by then.
        TMivoModel deep;
        TMivoAttribute* at = deep.Root();
        for (int level = 1; level <= MaxAttributeLevel; ++level) {
            at = at->AddInput(std::make_unique<TMivoAttribute>("L" + std::to_string(level)));
            at->SetScale(NamedScale(2));
        }
        SaveToFile(deep, path);
    }
    Open(path);
    ExpectInStep("deep model");
    const std::string deepest = "L" + std::to_string(MaxAttributeLevel);
    Select(deepest);
    const auto before = Snapshot(Model());
    Prompts.ExpectMessage(TMsgAnswer::Ok);
    // The deepest attribute has no room below it. The add is refused with an OK-only message
    // naming the level it would reach and the limit, and the model is unchanged.
    page->ModAddBtnClick();  // one beyond
    EXPECT_EQ(Prompts.Messages().back(), Format(STreeTooDeep, MaxAttributeLevel + 1, MaxAttributeLevel));
    EXPECT_EQ(Snapshot(Model()), before);

    // Paste and drop below the deepest are refused as well.
    Main->CopySubtree(Model(), A(deepest));
    Prompts.ExpectMessage(TMsgAnswer::Ok);
    // Pasting the deepest attribute's own subtree under it would also go past the limit, so it is
    // refused and the model is unchanged.
    page->ModPasteBtnClick();
    EXPECT_EQ(Snapshot(Model()), before);
    Select("L2");
    // L2 is an ancestor of the deepest attribute, so this drop counts as onto itself.
    EXPECT_EQ(CheckDrop(Model().Root(), A("L2"), A(deepest)), TDropCheck::OntoItself);
    // Add at the level above the deepest reaches it exactly.
    Select("L" + std::to_string(MaxAttributeLevel - 1));
    page->ModAddBtnClick();
    // Adding below level MaxAttributeLevel − 1 gives a new attribute at exactly MaxAttributeLevel.
    EXPECT_EQ(form->CurrentObject()->Level(), MaxAttributeLevel);
    ExpectInStep("deep add");

    // The deepest model saves and reopens.
    const std::string saved = scratch.File("deep-saved.mvo");
    SaveToFile(Model(), saved);
    TMivoModel back;
    // A model at the full depth must save and load back without throwing.
    EXPECT_NO_THROW(LoadFromFile(back, saved));
    Model().Modified = false;
}

TEST_F(TreePageTest, ScaleChoiceClipsValuesAndAsksBeforeTablesGo) {
    // A free attribute with a scale of three values and option values.
    TMivoAttribute* free = Model().Root()->AddInput(std::make_unique<TMivoAttribute>("Free"));
    free->SetScale(NamedScale(3));
    free->SetValues(TValueStrings{"2", "12", "0", "*"});
    form->State().StructureChanged();
    form->FillTree();
    page->ModelReplaced();
    Select("Free");
    // Choose Safety's scale (two values).
    QComboBox* box = page->AtrScaleEdit();
    int two = -1;
    // The scale whose box text starts with "+ no" is the two-value one, found by its text rather
    // than by position.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith("+ no")) two = i;
    ASSERT_GE(two, 0);
    page->AtrScaleEditChange(two);
    EXPECT_EQ(free->ScaleSize(), 2);
    // With two values (indexes 0 and 1), "2" names no value and becomes empty, "12" keeps only its
    // 1, and "0" and "*" stay as they are.
    EXPECT_EQ(free->Values().ToVector(), (std::vector<std::string>{"", "1", "0", "*"}));
    ExpectInStep("scale choice");

    // While a table depends on the scale only scales of its structure are offered.
    Select("Upkeep");
    // Upkeep feeds Cost's table, so each entry after index 0 (no scale) starts with "+ ".
    for (int i = 1; i < box->count(); ++i) EXPECT_TRUE(box->itemText(i).startsWith("+ ")) << i;
    Select("Price");
    // For Price, every offered entry after index 0 has exactly two ';' in its text.
    for (int i = 1; i < box->count(); ++i) EXPECT_EQ(box->itemText(i).count(';'), 2) << box->itemText(i).toStdString();
}

TEST_F(TreePageTest, TheDefaultScaleGoesWithItsScale) {
    // Price's scale is made the model's default scale before that scale is deleted.
    Model().SetSelected(A("Price")->Scale());
    Select("Price");
    Prompts.ExpectMessage(TMsgAnswer::Yes);
    page->ModDelScaleItemClick();
    EXPECT_EQ(Model().Selected(), nullptr);
    Select("Upkeep");
    // A new attribute gets no scale once the default scale has been cleared.
    page->ModAddBtnClick();  // no default scale for the new attribute
    EXPECT_EQ(form->CurrentObject()->Scale(), nullptr);
    // Deleting the attribute whose scale is the default clears it too.
    Model().SetSelected(A("Safety")->Scale());
    Select("Safety");
    Prompts.ExpectMessage(TMsgAnswer::Yes);
    // Deleting Safety takes its scale with it, and the default scale pointing at that scale is
    // cleared too.
    page->ModDelBtnClick();
    EXPECT_EQ(Model().Selected(), nullptr);
    ExpectInStep("default scale");
}

TEST_F(TreePageTest, PastedSubtreeKeepsOnlyValuesOfTheseOptions) {
    // A model with four options gives a subtree to one with two.
    Main->CopySubtree(Model(), A("Cost"));
    TModelForm* first = form;
    Open({});
    TMivoModel& small = Model();
    small.AddOption("One");
    small.AddOption("Two");
    Select(small.FirstAttributeName());
    page->ModPasteBtnClick();
    // Values for options beyond the second are dropped, so no pasted attribute keeps more than
    // two.
    for (const TMivoAttribute* a : small.Attributes()) EXPECT_LE(a->ValueCount(), 2) << a->GetName();
    ExpectInStep("paste from a bigger model");
    // The first window's flag is cleared as well, since its model is still open.
    first->Model().Modified = false;
}

TEST_F(TreePageTest, WithoutACurrentAttributeTheEditsAreOff) {
    // With no current attribute the edits are disabled. Calling their handlers directly, or the
    // scale button's, changes nothing and asks nothing.
    page->SelectNode(nullptr);
    form->UpdateControls();
    EXPECT_FALSE(page->AtrNameEdit()->isEnabled());
    EXPECT_FALSE(page->AtrDescEdit()->isEnabled());
    const auto before = Snapshot(Model());
    page->AtrNameEditChange("lost");
    page->ModScaleBtnClick();  // nothing asked
    EXPECT_EQ(Snapshot(Model()), before);

    // Breaks in names become blanks, in the model and the node.
    Select("Price");
    // Each tab, CR and LF becomes one blank, so "list\tprice\r\n" turns into "list price  " with
    // two blanks at the end.
    page->AtrNameEditChange("list\tprice\r\n");
    EXPECT_EQ(A("list price  ")->GetName(), "list price  ");
    EXPECT_EQ(page->NodeOf(A("list price  "))->text(0), "list price  ");
    page->AtrDescEditChange("what the dealer asks");
    EXPECT_EQ(A("list price  ")->GetDescription(), "what the dealer asks");
    ExpectInStep("rename");
}

TEST_F(TreePageTest, TheBoxesShowUndefinedAndTheStartOfALongText) {
    Main->show();
    form->showMaximized();
    A("Cost")->SetFunct(nullptr);
    Select("Cost");
    EXPECT_TRUE(page->FncBox()->isVisibleTo(form));
    // An attribute without a function shows "<undefined>" in the function box.
    EXPECT_EQ(page->AtrFncEdit()->text(), "<undefined>");
    // The status of Car's table is longer than the box: its start shows.
    Select("Car");
    QLineEdit* box = page->AtrFncEdit();
    // Narrowed so the text cannot fit, which the next assertion checks before cursor 0 is taken to
    // mean its start is shown.
    box->setFixedWidth(60);
    ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), 60);
    EXPECT_EQ(box->text().toStdString(), A("Car")->Funct()->StatusText());
    EXPECT_EQ(box->cursorPosition(), 0);
    // The editable boxes show the start of a long name and description
    // too, and keep the cursor where typing left it.
    const std::string longName = "Přesná ocenění façade déjà Größe naïve Ångström jalapeño smörgåsbord";
    A("Price")->SetName(longName);
    A(longName)->SetDescription("Стоимость ремонта жилого помещения\r\nна окраине города");
    page->AtrNameEdit()->setFixedWidth(60);
    page->AtrDescEdit()->setFixedWidth(60);
    Select(longName);
    // Both editable boxes, given text too wide for them, start with the cursor at 0.
    for (QLineEdit* edit : {page->AtrNameEdit(), page->AtrDescEdit()}) {
        ASSERT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), 60);
        EXPECT_EQ(edit->cursorPosition(), 0) << edit->objectName().toStdString();
    }
    EXPECT_FALSE(page->AtrNameEdit()->isReadOnly());
    page->AtrNameEdit()->setFocus();
    page->AtrNameEdit()->end(false);
    // Typing at the end renames the attribute, and the cursor stays after the typed letter rather
    // than jumping back to 0.
    QTest::keyClicks(page->AtrNameEdit(), "x");
    EXPECT_EQ(A(longName + "x")->GetName(), longName + "x");
    EXPECT_EQ(page->AtrNameEdit()->cursorPosition(), page->AtrNameEdit()->text().size());
    Model().Modified = false;
}

TEST_F(TreePageTest, TheSplitterKeepsTheAttributePanelWiderThan200Pixels) {
    Main->show();
    form->showMaximized();
    QCoreApplication::processEvents();
    QSplitter* splitter = page->ModSplitter();
    ASSERT_NE(splitter, nullptr);
    // The splitter must be wider than two panel minima, or the checks below could not tell the
    // minimum apart.
    ASSERT_GT(splitter->width(), 2 * MinAttributePanelWidth);
    // A drag that widens the tree as far as it goes stops at the panel's
    // minimum; narrowing goes on to the tree's own minimum.
    splitter->setSizes({splitter->width(), 0});
    QCoreApplication::processEvents();
    const QList<int> sizes = splitter->sizes();
    EXPECT_GT(sizes[1], 200);
    EXPECT_EQ(splitter->width() - sizes[0] - splitter->handleWidth(), sizes[1]);
    EXPECT_FALSE(splitter->childrenCollapsible());
    splitter->setSizes({0, splitter->width()});
    // Pushing all the width to the panel is held back only by the tree's own minimum, so the panel
    // ends up wider than half.
    EXPECT_GT(splitter->sizes()[1], splitter->width() / 2);
    Model().Modified = false;
}

TEST_F(TreePageTest, ScaleEditorRoundTripThroughThePage) {
    Select("Cost");
    // Deletes the third of Cost's three values and accepts. Cost is left with two values, and
    // Car's table shrinks to 2 × 2 = 4 rules.
    Prompts.ExpectExec([](QDialog& dialog) {
        auto& editor = dynamic_cast<TScaleForm&>(dialog);
        editor.ValueList()->setCurrentItem(editor.ValueList()->topLevelItem(2));
        editor.SclDelBtnClick();
        editor.accept();
        return editor.result();
    });
    page->ModScaleBtnClick();
    EXPECT_EQ(A("Cost")->ScaleSize(), 2);
    EXPECT_EQ(A("Car")->Funct()->RuleCount(), 4);
    EXPECT_TRUE(form->State().ModelUndo().CanUndo());
    // Cancel: nothing changes.
    const auto before = Snapshot(Model());
    // A value is added and the dialog rejected. The return value 2 stands for Cancel, and the
    // model must equal the snapshot.
    Prompts.ExpectExec([](QDialog& dialog) {
        auto& editor = dynamic_cast<TScaleForm&>(dialog);
        editor.SclAddBtnClick();
        editor.reject();
        return 2;
    });
    page->ModScaleBtnClick();
    EXPECT_EQ(Snapshot(Model()), before);
}

TEST_F(TreePageTest, ShrinkAndExpandOneLevel) {
    // Car (0) > Cost (1) > Price, Upkeep (2); all open.
    EXPECT_EQ(page->TreeDepths().Open, 2);
    EXPECT_EQ(page->TreeDepths().Collapsed, -1);
    // Each collapse closes one level, starting from the deepest (Cost's level 1, then Car's level
    // 0). Each expand opens one level again, starting from the top.
    page->CollapseClick();
    EXPECT_FALSE(page->NodeOf(A("Cost"))->isExpanded());
    EXPECT_TRUE(page->NodeOf(A("Car"))->isExpanded());
    EXPECT_EQ(page->TreeDepths().Collapsed, 1);
    page->CollapseClick();
    EXPECT_FALSE(page->NodeOf(A("Car"))->isExpanded());
    page->ExpandClick();
    EXPECT_TRUE(page->NodeOf(A("Car"))->isExpanded());
    page->ExpandClick();
    EXPECT_TRUE(page->NodeOf(A("Cost"))->isExpanded());
    EXPECT_TRUE(form->Commands().Enabled(TCommandId::ModCollapse));
    // Once everything is open, Expand is disabled and Collapse is enabled.
    EXPECT_FALSE(form->Commands().Enabled(TCommandId::ModExpand));
}

// --- find ----------------------------------------------------------------------------------

// The find dialog answered with a text and where and how to look; Find or
// Cancel.
std::function<int(QDialog&)> FindAnswer(const std::string& text, bool names, bool scale, bool matchCase, bool ok) {
    // Fills the find dialog's text and its three check boxes, clicks Find or Cancel, and returns
    // the dialog's result to the prompt script.
    return [=](QDialog& d) {
        auto& f = dynamic_cast<TFindForm&>(d);
        f.FindEdit->setText(QString::fromStdString(text));
        f.AttChk->setChecked(names);
        f.ScaleChk->setChecked(scale);
        f.CaseChk->setChecked(matchCase);
        (ok ? f.FindBtn : f.CancelBtn)->click();
        return f.result();
    };
}

TEST_F(TreePageTest, FindSelectsTheNextMatchingNodeInTreeOrderAndWraps) {
    // Tree order: Car, Cost, Price, Upkeep, Safety.
    Select("Safety");
    // Cancel keeps Safety current and stores no search, so Find next stays disabled.
    Prompts.ExpectExec(FindAnswer("P", true, false, false, false));
    page->ModFindItemClick();
    EXPECT_EQ(form->State().CurrentAttribute(), A("Safety"));
    EXPECT_FALSE(form->Commands().Enabled(TCommandId::FindNext));  // nothing stored

    // Case-blind "P": Price and Upkeep; from the last node it wraps.
    Prompts.ExpectExec(FindAnswer("P", true, false, false, true));
    page->ModFindItemClick();
    EXPECT_EQ(form->State().CurrentAttribute(), A("Price"));
    EXPECT_EQ(form->ModTreeView()->currentItem(), page->NodeOf(A("Price")));
    // The name edit follows the found node as well as the tree's current item.
    EXPECT_EQ(form->findChild<QLineEdit*>("AtrNameEdit")->text(), "Price");
    EXPECT_TRUE(form->Commands().Enabled(TCommandId::FindNext));
    page->ModFindNextItemClick();
    EXPECT_EQ(form->State().CurrentAttribute(), A("Upkeep"));
    page->ModFindNextItemClick();
    EXPECT_EQ(form->State().CurrentAttribute(), A("Price"));

    // Case-sensitive: Price alone, and Find next stays on it.
    Prompts.ExpectExec(FindAnswer("P", true, false, true, true));
    page->ModFindItemClick();
    EXPECT_EQ(form->State().CurrentAttribute(), A("Price"));
    page->ModFindNextItemClick();
    // With only one match, Find next wraps around to the same node.
    EXPECT_EQ(form->State().CurrentAttribute(), A("Price"));

    // The scale's value names only: "yes" is a value of Safety.
    Prompts.ExpectExec(FindAnswer("YES", false, true, false, true));
    // Only the scale's value names are searched, case-blind, so "YES" finds Safety.
    page->ModFindItemClick();
    EXPECT_EQ(form->State().CurrentAttribute(), A("Safety"));

    // The commands sit in the page's menu with their keys.
    bool findKey = false, nextKey = false;
    for (QAction* action : page->Menu()->actions()) {
        // The '&' mnemonic markers are removed before the captions are compared.
        const QString caption = QString(action->text()).remove(u'&');
        findKey |= caption == "Find..." && action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F3);
        nextKey |= caption == "Find next" && action->shortcut() == QKeySequence(Qt::Key_F3);
    }
    EXPECT_TRUE(findKey);
    EXPECT_TRUE(nextKey);

    // F3 in the tree is Find next.
    Prompts.ExpectExec(FindAnswer("P", true, false, false, true));
    page->ModFindItemClick();
    ASSERT_EQ(form->State().CurrentAttribute(), A("Price"));
    // The main window is shown and made active so that F3 goes through the window's shortcut
    // handling to the tree.
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    QApplication::setActiveWindow(Main.get());
    form->ModTreeView()->setFocus();
    QTest::keyClick(form->ModTreeView(), Qt::Key_F3);
    EXPECT_EQ(form->State().CurrentAttribute(), A("Upkeep"));
}

TEST_F(TreePageTest, NodeImagesByKind) {
    TMivoModel& m = Model();
    EXPECT_EQ(NodeImageOf(nullptr), niNone);
    EXPECT_EQ(NodeImageOf(A("Price")), niBasicWithScale);
    EXPECT_EQ(NodeImageOf(A("Car")), niUndetermined);  // one rule is an interval
    // Setting rule 3's upper bound to 1 makes every rule of Cost's table a single value, so Cost
    // counts as determined.
    A("Cost")->Funct()->SetRuleHigh(3, 1);
    EXPECT_EQ(NodeImageOf(A("Cost")), niDetermined);
    A("Cost")->SetFunct(nullptr);
    EXPECT_EQ(NodeImageOf(A("Cost")), niCanHaveFunction);
    A("Upkeep")->SetScale(nullptr);
    EXPECT_EQ(NodeImageOf(A("Upkeep")), niBasic);
    // Once Upkeep has no scale, Cost cannot have a function.
    EXPECT_EQ(NodeImageOf(A("Cost")), niCannotHaveFunction);
    m.Settings.Linking = true;
    // With linking on, a second "Price" with an equal scale is added under the root. After Relink,
    // Cost's first input shows the linked image.
    TMivoAttribute* twin = m.Root()->AddInput(std::make_unique<TMivoAttribute>("Price"));
    auto same = std::make_unique<TMivoDiscreteScale>();
    same->Assign(A("Price")->Scale());
    twin->SetScale(std::move(same));
    m.Relink();
    EXPECT_EQ(NodeImageOf(A("Cost")->Inputs(0)), niLinked);
    EXPECT_FALSE(NodeIcon(niLinked).isNull());
    EXPECT_TRUE(NodeIcon(niNone).isNull());
    // Cleared after editing the model directly, outside the page's commands.
    m.Modified = false;
}

}  // namespace
}  // namespace mivo
