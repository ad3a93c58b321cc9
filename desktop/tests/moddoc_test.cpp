// The model description dialog: the model's own name and description, its
// lines, Cancel changing nothing, and a paste from an empty clipboard.
#include "desktop/ModDocForm.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/QtApplication.h"
#include "platform/ScriptedPrompts.h"

namespace mivo {
namespace {

TEST(ModDocForm, OkTakesTheModelsNameAndDescription) {
    EnsureGuiApplication();
    TMivoModel model;
    model.Root()->AddInput(std::make_unique<TMivoAttribute>("First attribute"));
    model.SetName("Bicycle");
    model.SetDescription("Line one\r\n\r\nLine three");
    model.Modified = false;
    TDocForm form;
    bool labelled = false;
    // Passes if any label of the form has this text; the ampersand marks the label's Alt key
    // letter.
    for (QLabel* label : form.findChildren<QLabel*>()) labelled |= label->text() == "Model &description";
    EXPECT_TRUE(labelled);

    TScriptedPrompts prompts;
    // The lambda acts as the user: it gets the shown dialog, checks and edits it, and returns the
    // button pressed.
    prompts.ExpectExec([](QDialog& d) {
        auto& f = dynamic_cast<TDocForm&>(d);
        EXPECT_EQ(f.NameEdit->text(), "Bicycle");
        EXPECT_EQ(f.DescEdit->toPlainText(), "Line one\n\nLine three");
        f.NameEdit->setText("Bicycle choice");
        f.DescEdit->setPlainText("Only\nčas");
        return DialogOk;
    });
    EXPECT_TRUE(EditModelDescription(form, prompts, model));
    EXPECT_EQ(model.GetName(), "Bicycle choice");
    EXPECT_EQ(model.GetDescription(), "Only\r\nčas");
    // The dialog leaves the model's attributes as they were.
    EXPECT_EQ(model.FirstAttribute()->GetName(), "First attribute");
    EXPECT_TRUE(model.Modified);
}

TEST(ModDocForm, CancelOrNoChangeLeavesTheModelAlone) {
    EnsureGuiApplication();
    TMivoModel model;
    model.SetName("Kept");
    model.Modified = false;
    TDocForm form;
    TScriptedPrompts prompts;
    prompts.ExpectExec([](QDialog& d) {
        dynamic_cast<TDocForm&>(d).NameEdit->setText("Changed");
        return DialogCancel;
    });
    // Cancel returns false and stores nothing, though the name box was changed to "Changed".
    EXPECT_FALSE(EditModelDescription(form, prompts, model));
    // The same form is reused and its name box still reads "Changed", so this OK stores "Kept"
    // again only if the boxes are refilled from the model. The result is false with no change, and
    // Modified stays false.
    prompts.ExpectExec([](QDialog&) { return DialogOk; });
    EXPECT_FALSE(EditModelDescription(form, prompts, model));
    EXPECT_EQ(model.GetName(), "Kept");
    EXPECT_FALSE(model.Modified);
    // Both scripted dialogs ran without any recorded failure.
    EXPECT_TRUE(prompts.Failures().empty());
}

// A clipboard that holds nothing hands over data without a format; the
// description box pastes nothing from it (Qt's own box crashes on it).
TEST(ModDocForm, PastingAnEmptyClipboardDoesNothingAndTextStillPastes) {
    EnsureGuiApplication();
    TDocForm form;
    form.SetModelDescription("Typed");
    form.show();
    form.activateWindow();
    // Keyboard focus needs an active window; without it the Tab below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.NameEdit->setFocus();
    // Tab from the name box must reach the description box.
    QTest::keyClick(form.NameEdit, Qt::Key_Tab);
    ASSERT_TRUE(form.DescEdit->hasFocus());
    // The cursor is set at the end, so the later paste appends and gives "Typed and pasted".
    form.DescEdit->moveCursor(QTextCursor::End);

    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    // Ctrl+V, Shift+Insert and a direct paste() all meet the formatless data.
    QTest::keyClick(form.DescEdit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(form.DescEdit, Qt::Key_Insert, Qt::ShiftModifier);
    form.DescEdit->paste();
    EXPECT_EQ(form.DescEdit->toPlainText(), "Typed");

    QGuiApplication::clipboard()->setText(" and pasted");
    QTest::keyClick(form.DescEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.DescEdit->toPlainText(), "Typed and pasted");
    // Emptied so that later tests find no leftover text.
    QGuiApplication::clipboard()->clear();
}

// Tab in the description box moves on to the buttons and Shift+Tab back
// to the name; neither they nor Ctrl+Tab put a tab character into the model.
TEST(ModDocForm, TabLeavesTheDescriptionBox) {
    EnsureGuiApplication();
    TMivoModel model;
    model.SetDescription("Before");
    TDocForm form;
    TScriptedPrompts prompts;
    prompts.ExpectExec([](QDialog& d) {
        auto& f = dynamic_cast<TDocForm&>(d);
        f.show();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.DescEdit->setFocus();
        f.DescEdit->moveCursor(QTextCursor::End);
        // Tab moves focus on and inserts no tab character.
        QTest::keyClick(f.DescEdit, Qt::Key_Tab);
        EXPECT_FALSE(f.DescEdit->hasFocus());
        f.DescEdit->setFocus();
        QTest::keyClick(f.DescEdit, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(f.NameEdit->hasFocus());
        f.DescEdit->setFocus();
        QTest::keyClick(f.DescEdit, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_FALSE(f.DescEdit->toPlainText().contains(u'\t'));
        f.DescEdit->setFocus();
        QTest::keyClicks(f.DescEdit, " after");
        return DialogOk;
    });
    EXPECT_TRUE(EditModelDescription(form, prompts, model));
    EXPECT_EQ(model.GetDescription(), "Before after");
}

}  // namespace
}  // namespace mivo
