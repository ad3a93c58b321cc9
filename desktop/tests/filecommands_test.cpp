/*
 * Tests the desktop file commands of a model window: opening by extension, saving under five
 * filters, the questions before overwriting or losing data, closing, exporting and importing
 * options and functions, settings, and writing to unusual targets. Each test builds a fixture
 * TWindow and queues the answers its Prompts are to give through ExpectMessage, ExpectSaveFile,
 * ExpectOpenFile or ExpectExec. It then runs a command through w.Files and checks the model, the
 * window state, the files in a TTempFolder and the prompt log. Pending() must be zero and
 * Failures() empty. The window's Events log records signals such as ModelReplaced and Maximize.
 */
#include "desktop/FileCommands.h"

#include <gtest/gtest.h>

#include "platform/QtPrompts.h"

#include <filesystem>

#include "desktop/tests/WindowFixture.h"
#include "model/MivoFile.h"
#include "model/MivoFunction.h"
#include "model/MivoStr.h"
#include "model/Pelk.h"
#include "model/SafeFile.h"
#include "model/WoxImport.h"
#include "model/Xml.h"
#include "platform/ErrorDisplay.h"
#include "platform/QtApplication.h"
#include "reports/ui/RptForm.h"
#include "reports/ui/SettingsForm.h"
#include "tests/support/WriteTargets.h"

#include <QCheckBox>
#include <QSpinBox>

namespace mivo {
namespace {

using fixture::ReadFileText;
using fixture::RichModel;
using fixture::TTempFolder;
using fixture::TWindow;
using fixture::WriteFileText;

bool StartsWith(const std::string& text, std::string_view prefix) { return text.starts_with(prefix); }

TEST(FileCommands, DerivedNamesAndFormats) {
    struct Case {
        const char* name;
        TOpenFormat format;
        const char* derived;
    };
    // The extension is matched in any case: .xml means Pelk, .wox means Wox, and anything else is
    // native. The derived name replaces only the last extension with .mvo and keeps an existing
    // .MVO unchanged. A dot in a folder name does not count, so /m.x/f becomes /m.x/f.mvo.
    const Case cases[] = {
        {"/m/a.xml", TOpenFormat::Pelk, "/m/a.mvo"},   {"/m/b.WoX", TOpenFormat::Wox, "/m/b.mvo"},
        {"/m/c.txt", TOpenFormat::Native, "/m/c.mvo"}, {"/m/d", TOpenFormat::Native, "/m/d.mvo"},
        {"/m/e.MVO", TOpenFormat::Native, "/m/e.MVO"}, {"/m.x/f", TOpenFormat::Native, "/m.x/f.mvo"},
        {"g.tar.xml", TOpenFormat::Pelk, "g.tar.mvo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenFormatOf(c.name), c.format) << c.name;
        EXPECT_EQ(DerivedModelName(c.name), c.derived) << c.name;
    }
}

TEST(FileCommands, NewModelHasOneTopAttributeAndNoFile) {
    TWindow w;
    w.Files.NewModel();
    // A new model takes the default name Evaluation1 and shows as modified.
    EXPECT_EQ(ModelCaption(w.Model(), w.State.FileName), "Evaluation1 [*]");
    EXPECT_EQ(w.State.CurrentAttribute(), w.Model().FirstAttribute());
    EXPECT_EQ(w.State.AllAttrs().size(), 1u);
    EXPECT_TRUE(w.State.ModelUndo().Empty()) << "a new model's first change cannot be undone";
    // The events must come in this order: the tree is cleared, then the model is replaced, then
    // the window is maximized.
    EXPECT_EQ(w.Events.Log, (std::vector<std::string>{"ClearTree", "ModelReplaced", "Maximize"}));
}

TEST(FileCommands, OpenByExtension) {
    TTempFolder folder;
    // One rich model is written out in each case's format, and a fresh window opens the file.
    auto source = RichModel();
    struct Case {
        const char* file;
        const char* fileName;  // the window's FileName afterwards
        bool warns;            // the reader's warnings are shown
        std::function<void(TMivoModel&, const std::string&)> write;
    };
    const Case cases[] = {
        {"a.xml", "a.mvo", false, [](TMivoModel& m, const std::string& f) { ExportPelk(m, f); }},
        {"b.WoX", "b.mvo", false, [](TMivoModel& m, const std::string& f) { ExportWox(m, f); }},
        {"f.wox", "f.mvo", true,
         [](TMivoModel& m, const std::string& f) {
             // A set with a member the scale does not have: dropped, with a warning.
             std::string text;
             bool added = false;
             for (const std::string& line : WoxLines(m)) {
                 text += line;
                 // Only the first line that starts with V gets the unknown member. Every line ends
                 // in CR LF.
                 if (!added && line.starts_with("V")) {
                     text += " V99";
                     added = true;
                 }
                 text += "\r\n";
             }
             WriteFileText(f, text);
         }},
        {"c.txt", "c.mvo", false, [](TMivoModel& m, const std::string& f) { SaveToFile(m, f); }},
        {"d", "d.mvo", false, [](TMivoModel& m, const std::string& f) { SaveToFile(m, f); }},
        {"e.MVO", "e.MVO", false, [](TMivoModel& m, const std::string& f) { SaveToFile(m, f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.write(*source, folder / c.file);
        TWindow w;
        // The warning box needs an Ok answer queued before the open.
        if (c.warns) w.Prompts.ExpectMessage(TMsgAnswer::Ok);
        w.Files.OpenModel(folder / c.file);  // the wrong reader would fail on the file
        if (c.warns) {
            ASSERT_EQ(w.Prompts.Log().size(), 1u);
            EXPECT_EQ(w.Prompts.Log()[0].MsgKind, TMsgKind::Warning);
            EXPECT_NE(w.Prompts.Log()[0].Text.find("dropped"), std::string::npos);
        }
        EXPECT_EQ(w.State.FileName, folder / c.fileName);
        // The name is derived exactly when the window's name differs from the file opened. So
        // a.xml counts, but c.txt → c.mvo also counts, and e.MVO does not.
        EXPECT_EQ(w.Files.FileNameDerived(), std::string(c.file) != c.fileName);
        EXPECT_EQ(w.Model().FirstAttributeName(), "Car");
        EXPECT_EQ(w.State.CurrentAttribute(), w.Model().FirstAttribute());
        // RichModel has 6 attributes, and Car is the first.
        EXPECT_EQ(w.State.AllAttrs().size(), 6u);
        EXPECT_EQ(w.State.ModelUndo().Count(), 1) << "an opened model starts its history as read";
        EXPECT_EQ(w.Events.Log.back(), "Maximize");
        EXPECT_EQ(w.Prompts.Failures(), std::vector<std::string>{});
    }
}

TEST(FileCommands, FailedOpenKeepsTheEmptyModelAndRefreshes) {
    TTempFolder folder;
    // This is valid XML whose root element is not the one the native reader wants.
    WriteFileText(folder / "bad.mvo", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Other/>\n");
    // A file with the wrong content and a file that does not exist must both throw.
    for (const std::string& name : {folder / "bad.mvo", folder / "missing.xml"}) {
        TWindow w;
        EXPECT_ANY_THROW(w.Files.OpenModel(name));
        // The root has no inputs, so the window still holds an empty model.
        EXPECT_EQ(w.Model().Root()->InpCount(), 0);
        EXPECT_TRUE(w.State.FileName.empty());
        EXPECT_GT(w.Events.Updates, 0);
        EXPECT_EQ(w.Events.Log.back(), "Maximize");
    }
}

// One Save As run: the filter chosen in the dialog, the file name, and what is expected of the
// file, the mark and the questions.
struct SaveCase {
    int filter;
    const char* typed;     // the name chosen in the dialog
    const char* start;     // how the written file starts
    const char* contains;  // and a text it holds
    bool modified;         // the model's mark afterwards
    int questions = 0;     // questions answered Yes after the dialog
};

TEST(FileCommands, FiveSaveFilters) {
    // Pelk needs one Yes, to the question about what the file loses. Pelk and Wox leave the model
    // marked modified, while the other three clear the mark. An empty start accepts any beginning
    // of the Wox file.
    const SaveCase cases[] = {
        {SaveNative, "n.mvo", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Mivo>", false},
        {SavePelk, "p.xml", "<MODEL>", "<NAME>Car</NAME>", true, 1},  // what the file loses
        {SaveWox, "w.wox", "", "Car", true},
        {SaveVersion1, "v.mvo", "<?xml version=\"1.0\"?>", "<Mivo>", false},
        {SaveAllFiles, "all.dat", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Mivo>", false},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TTempFolder folder;
        TWindow w;
        w.Load(RichModel());
        w.Prompts.ExpectSaveFile(TFileAnswer{folder / c.typed, c.filter});
        for (int i = 0; i < c.questions; ++i) w.Prompts.ExpectMessage(TMsgAnswer::Yes);
        EXPECT_TRUE(w.Files.SaveModelAs());
        const std::string text = ReadFileText(folder / c.typed);
        EXPECT_TRUE(StartsWith(text, c.start)) << text.substr(0, 60);
        EXPECT_NE(text.find(c.contains), std::string::npos);
        EXPECT_EQ(w.Model().Modified, c.modified);
        // The window's name is always the derived .mvo name: n.mvo stays, p.xml becomes p.mvo, and
        // all.dat becomes all.mvo.
        EXPECT_EQ(w.State.FileName, DerivedModelName(folder / c.typed));
        // This checks that a version 1 save does not leave the shared XML header switched away
        // from UTF-8.
        EXPECT_EQ(XmlHeader, XmlUtf8Header);
        // The log holds the save dialog plus one entry for each question asked.
        ASSERT_EQ(w.Prompts.Log().size(), 1u + c.questions);
        EXPECT_EQ(w.Prompts.Log()[0].Text, "Save file");
        EXPECT_EQ(w.Prompts.Pending(), 0u);
    }
}

TEST(FileCommands, SaveAfterVersionOneWritesUtf8AndReadsBack) {
    TTempFolder folder;
    TWindow w;
    w.Load(RichModel());
    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "v.mvo", SaveVersion1});
    ASSERT_TRUE(w.Files.SaveModelAs());
    // The version 1 form writes an XML declaration without an encoding.
    EXPECT_TRUE(StartsWith(ReadFileText(folder / "v.mvo"), "<?xml version=\"1.0\"?>"));
    w.Find("Price")->SetName("Prize");
    w.Model().Changed();
    EXPECT_TRUE(w.Files.SaveModel());  // the file was written here: no question
    // A later plain save to the same file writes the UTF-8 header, and the renamed attribute reads
    // back.
    EXPECT_TRUE(StartsWith(ReadFileText(folder / "v.mvo"), XmlUtf8Header));
    TWindow again;
    again.Files.OpenModel(folder / "v.mvo");
    EXPECT_NE(again.Find("Prize"), nullptr);
}

TEST(FileCommands, FirstSaveToADerivedNameAsksBeforeOverwriting) {
    TTempFolder folder;
    ExportPelk(*RichModel(), folder / "a.xml");
    // The name derived from a.xml is taken by an unrelated file.
    WriteFileText(folder / "a.mvo", "someone else's file");
    TWindow w;
    w.Files.OpenModel(folder / "a.xml");
    ASSERT_EQ(w.State.FileName, folder / "a.mvo");

    w.Prompts.ExpectMessage(TMsgAnswer::No);
    // No to the overwrite question stops the save, and it returns false with the file untouched.
    EXPECT_FALSE(w.Files.SaveModel());
    EXPECT_EQ(ReadFileText(folder / "a.mvo"), "someone else's file");
    ASSERT_EQ(w.Prompts.Messages().size(), 1u);
    EXPECT_EQ(w.Prompts.Messages()[0],
              "File \"" + (folder / "a.mvo") + "\" already exists. Do you want to overwrite this file?");

    w.Prompts.ExpectMessage(TMsgAnswer::Yes);
    EXPECT_TRUE(w.Files.SaveModel());
    EXPECT_TRUE(StartsWith(ReadFileText(folder / "a.mvo"), XmlUtf8Header));
    EXPECT_TRUE(w.Files.SaveModel());  // written here now: no more questions
    EXPECT_EQ(w.Prompts.Pending(), 0u);
    EXPECT_TRUE(w.Prompts.Failures().empty());
}

TEST(FileCommands, SaveAsDeclinedOverwriteWritesNothing) {
    TTempFolder folder;
    WriteFileText(folder / "x.mvo", "keep");
    TWindow w;
    w.Load(RichModel());
    // No and Cancel both refuse the overwrite. After that, an answer of nullopt stands for a
    // cancelled dialog.
    for (TMsgAnswer answer : {TMsgAnswer::No, TMsgAnswer::Cancel}) {
        w.Prompts.ExpectSaveFile(TFileAnswer{folder / "x.mvo", SaveNative});
        w.Prompts.ExpectMessage(answer);
        EXPECT_FALSE(w.Files.SaveModelAs());
    }
    w.Prompts.ExpectSaveFile(std::nullopt);
    EXPECT_FALSE(w.Files.SaveModelAs());
    EXPECT_EQ(ReadFileText(folder / "x.mvo"), "keep");
    // No refused save gives the window a file name.
    EXPECT_TRUE(w.State.FileName.empty());
    EXPECT_TRUE(w.Prompts.Failures().empty());
}

TEST(FileCommands, SaveAsWoxAndOpenAgainKeepsEverySet) {
    // The example's Studio Žižkov has the set "medium;short" for Commute;
    // a set in the first option makes the first set of the file another.
    TTempFolder folder;
    TWindow w;
    w.Files.OpenModel(std::string(MIVO_SOURCE_DIR) + "/examples/apartment.mvo");
    // The first option's Nebenkosten value becomes the set written "01", as the comment above
    // describes.
    w.Find("Nebenkosten")->SetOptValue(0, "01");
    w.Model().Changed();
    // The model is evaluated before saving, so both windows compare evaluated values.
    w.Model().Reevaluate();
    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "sets.wox", SaveWox});
    ASSERT_TRUE(w.Files.SaveModelAs());

    TWindow again;
    again.Files.OpenModel(folder / "sets.wox");
    EXPECT_TRUE(again.Prompts.Log().empty()) << "nothing was dropped, so nothing is said";
    again.Model().Reevaluate();
    // Every option's values must match those of the window that saved the file.
    for (int k = 0; k < w.Model().OptionCount(); ++k) {
        SCOPED_TRACE(w.Model().OptionName(k));
        EXPECT_EQ(fixture::OptionValues(again.Model(), k, false), fixture::OptionValues(w.Model(), k, false));
    }
    const int studio = again.Model().IndexOfOption("Studio Žižkov");
    // Commute keeps the set "12" for Studio Žižkov.
    EXPECT_EQ(again.Find("Commute")->GetOptValue(studio), "12");
    EXPECT_EQ(again.Find("Nebenkosten")->GetOptValue(0), "01");
    EXPECT_TRUE(w.Prompts.Failures().empty());
}

TEST(FileCommands, SaveAsPelkTellsWhatTheFileCannotHold) {
    struct Case {
        const char* what;
        bool exists;         // a file of that name is there before
        TMsgAnswer answer;   // to the question about what is lost
        bool written;
    };
    const Case cases[] = {
        {"Yes", false, TMsgAnswer::Yes, true},
        {"No", false, TMsgAnswer::No, false},
        {"closed box", false, TMsgAnswer::Cancel, false},
        {"No after Yes to overwriting", true, TMsgAnswer::No, false},
        {"Yes after Yes to overwriting", true, TMsgAnswer::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFolder folder;
        const std::string target = folder / "p.xml";
        if (c.exists) WriteFileText(target, "keep");
        TWindow w;
        w.Load(RichModel());
        // The mark is cleared first, so the final check shows the Pelk save did not set it.
        w.Model().Modified = false;
        const TPelkLosses losses = PelkLosses(w.Model());
        // The rich model holds exactly one set value, and at least one rule interval, that Pelk
        // cannot hold.
        ASSERT_EQ(losses.SetValues, 1);  // Price in option C
        ASSERT_GT(losses.RuleIntervals, 0);

        w.Prompts.ExpectSaveFile(TFileAnswer{target, SavePelk});
        // When the file exists, the overwrite question comes first and gets Yes. The loss question
        // then gets the case's answer.
        if (c.exists) w.Prompts.ExpectMessage(TMsgAnswer::Yes);
        w.Prompts.ExpectMessage(c.answer);
        EXPECT_EQ(w.Files.SaveModelAs(), c.written);

        // In every case the loss question is the last prompt.
        const TPromptRecord& question = w.Prompts.Log().back();
        EXPECT_EQ(question.Text, PelkLossesQuestion(losses, target));
        EXPECT_NE(question.Text.find("1 option value that is a set will"), std::string::npos);
        EXPECT_EQ(question.MsgKind, TMsgKind::Confirmation);
        EXPECT_EQ(question.Buttons, TMsgButtons::YesNo);
        if (c.written) {
            EXPECT_TRUE(StartsWith(ReadFileText(target), "<MODEL>"));
            EXPECT_EQ(w.State.FileName, folder / "p.mvo");
        } else {
            // A declined save leaves the target as it was: absent, or still holding "keep".
            EXPECT_EQ(std::filesystem::exists(target), c.exists);
            if (c.exists) {
                EXPECT_EQ(ReadFileText(target), "keep");
            }
            EXPECT_TRUE(w.State.FileName.empty());
        }
        EXPECT_FALSE(w.Model().Modified) << "a Pelk file leaves the mark as it was";
        EXPECT_EQ(w.Prompts.Pending(), 0u);
        EXPECT_TRUE(w.Prompts.Failures().empty());
    }
}

TEST(FileCommands, SaveAsPelkAsksNothingWhenNothingIsLost) {
    TTempFolder folder;
    TWindow w;
    w.Load(RichModel());
    // Price's set becomes a single value, and every rule's high bound is set to its low bound.
    // Together these remove everything Pelk would lose.
    w.Find("Price")->SetOptValue(2, "1");  // the set becomes one value
    w.Model().ForEachAttribute([](TMivoAttribute* a) {
        if (TMivoFunction* f = a->Funct())
            for (int r = 0; r < f->RuleCount(); ++r) f->SetRuleHigh(r, f->RuleLow(r));
    });
    ASSERT_FALSE(PelkLosses(w.Model()).Any());
    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "p.xml", SavePelk});
    EXPECT_TRUE(w.Files.SaveModelAs());
    // The save dialog is the only prompt.
    EXPECT_EQ(w.Prompts.Log().size(), 1u) << "the save dialog alone";
    EXPECT_TRUE(StartsWith(ReadFileText(folder / "p.xml"), "<MODEL>"));
}

TEST(FileCommands, CloseQuestion) {
    struct Case {
        const char* name;
        bool modified;
        const char* fileName;  // "" none, "good" a writable file, "bad" an unwritable one, "derived"
        std::vector<std::function<void(fixture::TWindow&, const TTempFolder&)>> script;
        bool closes;
        bool saved;
        int errors;  // error boxes shown
    };
    // Each helper returns a step that queues one answer before CloseQuery runs.
    auto answer = [](TMsgAnswer a) {
        return [a](fixture::TWindow& w, const TTempFolder&) { w.Prompts.ExpectMessage(a); };
    };
    auto saveAs = [](const char* name) {
        return [name](fixture::TWindow& w, const TTempFolder& f) {
            w.Prompts.ExpectSaveFile(TFileAnswer{f / name, SaveNative});
        };
    };
    auto cancelDialog = [](fixture::TWindow& w, const TTempFolder&) { w.Prompts.ExpectSaveFile(std::nullopt); };
    const Case cases[] = {
        {"unmodified", false, "good", {}, true, false, 0},
        {"No", true, "good", {answer(TMsgAnswer::No)}, true, false, 0},
        {"Cancel", true, "good", {answer(TMsgAnswer::Cancel)}, false, false, 0},
        {"Yes", true, "good", {answer(TMsgAnswer::Yes)}, true, true, 0},
        {"Yes, failed write", true, "bad", {answer(TMsgAnswer::Yes), answer(TMsgAnswer::Ok)}, false, false, 1},
        {"Yes without file, dialog cancelled", true, "", {answer(TMsgAnswer::Yes), cancelDialog}, false, false, 0},
        {"Yes without file, saved", true, "", {answer(TMsgAnswer::Yes), saveAs("Car.mvo")}, true, true, 0},
        {"Yes, derived name, overwrite declined", true, "derived",
         {answer(TMsgAnswer::Yes), answer(TMsgAnswer::No)}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder folder;
        TWindow w;
        std::string target = folder / "Car.mvo";
        // The window opens Car.xml, so its derived name is Car.mvo, which already holds a foreign
        // file. A Yes to save is then followed by the overwrite question.
        if (std::string(c.fileName) == "derived") {
            ExportPelk(*RichModel(), folder / "Car.xml");
            WriteFileText(target, "other");
            w.Files.OpenModel(folder / "Car.xml");
        } else {
            w.Load(RichModel());
            if (std::string(c.fileName) == "good") w.State.FileName = target;
            if (std::string(c.fileName) == "bad") {
                target = folder / "no/such/folder/Car.mvo";
                w.State.FileName = target;
            }
        }
        w.Model().Modified = c.modified;
        for (const auto& step : c.script) step(w, folder);

        EXPECT_EQ(w.Files.CloseQuery(), c.closes);
        // The target counts as saved only if it now starts with an XML declaration.
        EXPECT_EQ(StartsWith(ReadFileText(target), "<?xml"), c.saved);
        int errors = 0;
        for (const TPromptRecord& r : w.Prompts.Log())
            if (r.Kind == TPromptKind::Message && r.MsgKind == TMsgKind::Error) ++errors;
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(w.Prompts.Pending(), 0u);
        EXPECT_TRUE(w.Prompts.Failures().empty());
        if (c.modified) {
            ASSERT_FALSE(w.Prompts.Log().empty());
            // The question names the file only when the window has a file name.
            const std::string expected =
                std::string(c.fileName).empty()
                    ? "Do you want to save the model \"Car\" to a file?"
                    : "Do you want to save the model \"Car\" to file \"" + w.State.FileName + "\"?";
            if (!c.saved) {
                EXPECT_EQ(w.Prompts.Log()[0].Text, expected);
            }
        }
    }
}

// A name typed and not yet left becomes an undo point of its own before a
// command reads or writes the whole model; the edit stays entered.
TEST(FileCommands, PendingEditIsCommittedFirst) {
    TTempFolder folder;
    struct Case {
        const char* What;
        std::function<void(TWindow&)> Run;
    };
    const Case cases[] = {
        {"save", [&](TWindow& w) { w.Files.SaveModel(); }},
        {"save as",
         [&](TWindow& w) {
             w.Prompts.ExpectSaveFile(TFileAnswer{folder / "as.mvo", SaveNative});
             w.Files.SaveModelAs();
         }},
        {"export options",
         [&](TWindow& w) {
             w.Prompts.ExpectSaveFile(TFileAnswer{folder / "o.dat", 1});
             w.Files.ExportOptions();
         }},
        {"export tree",
         [&](TWindow& w) {
             w.Prompts.ExpectSaveFile(TFileAnswer{folder / "t.gml", 1});
             w.Files.ExportAttributeTree();
         }},
        {"close question",
         [&](TWindow& w) {
             w.Prompts.ExpectMessage(TMsgAnswer::No);
             EXPECT_TRUE(w.Files.CloseQuery());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TWindow w;
        w.Load(RichModel());
        w.State.FileName = folder / "m.mvo";
        // An attribute name edit is started and the name is changed, but the edit is not left.
        w.Undo.AtrNameEditEnter();
        w.State.CurrentAttribute()->SetName("Typed");
        w.Model().Changed();
        const int states = w.State.ModelUndo().Count();
        c.Run(w);
        // Each command adds exactly one undo point for the pending name. The edit stays open, and
        // its old name is now the typed one.
        EXPECT_EQ(w.State.ModelUndo().Count(), states + 1);
        EXPECT_EQ(w.State.PendingEdit, TModelWindowState::TPendingEdit::AtrName);
        EXPECT_EQ(w.State.OldAtrName, "Typed");
        EXPECT_TRUE(w.Prompts.Failures().empty());
    }
}

TEST(FileCommands, SaveQueryRaisesSilentAbortOnCancel) {
    TWindow w;
    w.Load(RichModel());
    w.Prompts.ExpectMessage(TMsgAnswer::Cancel);
    // Cancel on the save question aborts through ESilentAbort instead of returning.
    EXPECT_THROW(w.Files.SaveQuery(), ESilentAbort);
}

TEST(FileCommands, ExportOptionsEvaluatesFirst) {
    TTempFolder folder;
    TWindow w;
    auto model = RichModel();
    // OptDataType 0 is set before loading, so the export writes data of that type.
    model->Settings.OptDataType = 0;
    w.Load(std::move(model));
    TMivoAttribute* price = w.Find("Price");
    price->SetOptValue(0, "2");
    // Changing Price marks the model for evaluation. Car's "stale" value stands in for a result
    // not yet computed.
    w.Model().Changed();
    w.Find("Car")->SetOptValue(0, "stale");
    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "opt.tab", 1});
    w.Files.ExportOptions();
    // The export evaluates first, so the stale value is replaced in both the file and the model.
    EXPECT_FALSE(w.Model().NeedsEvaluation);
    const std::string text = ReadFileText(folder / "opt.tab");
    EXPECT_EQ(text.find("stale"), std::string::npos);
    EXPECT_NE(w.Find("Car")->GetOptValue(0), "stale");

    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "opt.csv", 2});
    w.Files.ExportOptions();
    // Filter 2 writes CSV, which starts with a quote.
    EXPECT_TRUE(StartsWith(ReadFileText(folder / "opt.csv"), "\""));
}

// A name typed without an extension gets that of the chosen type, so a
// CSV file is not named as tab-delimited (which the batch evaluator would
// read it as).
TEST(FileCommands, ExportNamesTheFileForTheChosenType) {
    TTempFolder folder;
    TWindow w;
    w.Load(RichModel());
    const struct {
        int Filter;
        const char* Named;
    } cases[] = {{1, "opt.dat"}, {2, "opt.csv"}};
    for (const auto& c : cases) {
        w.Prompts.ExpectSaveFile(std::nullopt);
        w.Files.ExportOptions();
        // The last log entry holds the file request the dialog was given, with its filters and
        // default extension.
        const std::optional<TFileRequest>& request = w.Prompts.Log().back().File;
        ASSERT_TRUE(request.has_value());
        const std::string typed = folder / "opt";
        // Filters are numbered from 1. Filter 2, for example, reads index 1, and "opt" becomes
        // opt.csv.
        EXPECT_EQ(CompleteSaveName(typed, &request->Filters.at(static_cast<std::size_t>(c.Filter - 1)),
                                   request->DefaultExt),
                  folder / c.Named);
    }
}

TEST(FileCommands, OptionsRoundTripAndHostileImport) {
    TTempFolder folder;
    TWindow w;
    w.Load(RichModel());
    // The text forms write an undefined value as "*": give every value one.
    w.Model().Attributes().back()->SetOptValue(1, "0");
    w.Model().Reevaluate();
    const TOptionSnapshot before = TakeOptionSnapshot(w.Model());
    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "opt.csv", 2});
    w.Files.ExportOptions();
    // All options are deleted, and then the import must restore the snapshot.
    w.Model().DeleteAllOptions();
    w.Model().Changed();
    w.State.StructureChanged();
    w.Prompts.ExpectOpenFile(TFileAnswer{folder / "opt.csv", 2});
    w.Files.ImportOptions();
    EXPECT_TRUE(TakeOptionSnapshot(w.Model()).SameData(before));

    // A file that names no attribute of the model, and one that is missing:
    // an error, the options as they were, no undo point.
    WriteFileText(folder / "bad.tab", "\tX\nNobody\t1\n");
    const int states = w.State.OptUndo().Count();
    for (const std::string& name : {folder / "bad.tab", folder / "missing.tab"}) {
        w.Prompts.ExpectOpenFile(TFileAnswer{name, 1});
        EXPECT_THROW(w.Files.ImportOptions(), std::exception);
        EXPECT_TRUE(TakeOptionSnapshot(w.Model()).SameData(before));
        // A failed import leaves the options unchanged and adds no options undo point.
        EXPECT_EQ(w.State.OptUndo().Count(), states);
    }
}

TEST(FileCommands, ImportFunctionShowsCountsThenError) {
    TTempFolder folder;
    TWindow w;
    w.Load(RichModel());
    TMivoAttribute* comfort = w.Find("Comfort");
    // Comfort loses its function, so the import has to create one.
    comfort->SetFunct(nullptr);
    w.State.SetCurrentAttribute(comfort);
    w.Prompts.ExpectOpenFile(TFileAnswer{folder / "missing.dat", 1});
    w.Prompts.ExpectMessage(TMsgAnswer::Ok);
    EXPECT_ANY_THROW(w.Files.ImportFunction());
    EXPECT_NE(comfort->Funct(), nullptr) << "the function made for the import stays";
    ASSERT_EQ(w.Prompts.Messages().size(), 1u);
    // The counts are shown before the error, and here both are zero because the file is missing.
    EXPECT_EQ(w.Prompts.Messages()[0], "Import function: imported rules: 0; changed values: 0");
    EXPECT_EQ(w.State.ModelUndo().Count(), 2) << "an undo point after the import";
}

TEST(FileCommands, FunctionRoundTripThroughFiles) {
    TTempFolder folder;
    TWindow w;
    w.Load(RichModel());
    TMivoAttribute* car = w.Find("Car");
    w.State.SetCurrentAttribute(car);
    const std::string rules = car->Funct()->Rules().Get(0);
    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "car.dat", 1});
    w.Files.ExportFunction();
    // Rule 0's low bound is toggled between 0 and 1, and the import must bring it back.
    car->Funct()->SetRuleLow(0, car->Funct()->RuleLow(0) == 0 ? 1 : 0);
    w.Prompts.ExpectOpenFile(TFileAnswer{folder / "car.dat", 1});
    w.Prompts.ExpectMessage(TMsgAnswer::Ok);
    w.Files.ImportFunction();
    EXPECT_EQ(car->Funct()->Rules().Get(0), rules);
    EXPECT_TRUE(w.Prompts.Failures().empty());
}

TEST(FileCommands, ExportTreeByFilter) {
    TTempFolder folder;
    TWindow w;
    w.Load(RichModel());
    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "t.gml", 1});
    w.Files.ExportAttributeTree();
    // Filter 1 writes GML. Filter 2 writes a tab-separated tree that starts with the root, Car.
    EXPECT_TRUE(StartsWith(ReadFileText(folder / "t.gml"), "graph ["));
    w.Prompts.ExpectSaveFile(TFileAnswer{folder / "t.tab", 2});
    w.Files.ExportAttributeTree();
    EXPECT_TRUE(StartsWith(ReadFileText(folder / "t.tab"), "Car"));
}

TEST(FileCommands, SettingsRoundTrip) {
    TWindow w;
    w.Load(RichModel());
    w.Model().Modified = false;
    // Cancelled: nothing changes.
    w.Files.EditSettings([](TMivoModel&) { return false; });
    EXPECT_FALSE(w.Model().Modified);
    // OK with another setting: the model is marked.
    w.Files.EditSettings([](TMivoModel& m) {
        m.Settings.EvalCol = 7;
        return true;
    });
    EXPECT_TRUE(w.Model().Modified);
    // Accepted settings leave one undo point.
    EXPECT_EQ(w.State.ModelUndo().Count(), 1);

    // Undo off empties both histories; on again starts from the current state.
    w.Files.EditSettings([](TMivoModel& m) {
        m.Settings.Undoing = false;
        return true;
    });
    // Turning undo off empties both histories. Turning it back on starts over with one state.
    EXPECT_TRUE(w.State.ModelUndo().Empty());
    EXPECT_TRUE(w.State.OptUndo().Empty());
    w.Files.EditSettings([](TMivoModel& m) {
        m.Settings.Undoing = true;
        return true;
    });
    EXPECT_EQ(w.State.ModelUndo().Count(), 1);

    // Linking off: the first Cost is no longer linked and becomes a row of
    // the options grid.
    ASSERT_EQ(w.State.BasicAttrs().size(), 3u);
    w.Files.EditSettings([](TMivoModel& m) {
        m.Settings.Linking = false;
        return true;
    });
    EXPECT_EQ(w.State.BasicAttrs().size(), 4u);
    EXPECT_EQ(w.Events.Log.back(), "OptionsReplaced");
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// Both roads to the settings mark the model changed when the record
// changed: the settings command with all pages, and the report dialog's
// Settings button, also when the report dialog is then cancelled.
TEST(FileCommands, SettingsDialogRoadsMarkTheModel) {
    // The Qt application must exist before any dialog widget is made.
    EnsureGuiApplication();
    {
        SCOPED_TRACE("settings command");
        TWindow w;
        w.Load(RichModel());
        w.Model().Modified = false;
        TSettingsForm form(w.Prompts);
        // The queued callback plays the user inside the dialog. It toggles a page, turns undo off,
        // and returns 1 for OK.
        w.Prompts.ExpectExec([&form](QDialog&) {
            form.PageCheck->setChecked(!form.PageCheck->isChecked());
            form.UndoCheck->setChecked(false);
            return 1;
        });
        // Run(m, true) is the settings command with all pages. A result of 1 counts as accepted.
        w.Files.EditSettings([&form](TMivoModel& m) { return form.Run(m, true) == 1; });
        EXPECT_TRUE(w.Model().Modified);
        EXPECT_FALSE(w.Model().Undoing());
        EXPECT_TRUE(w.State.ModelUndo().Empty());
        EXPECT_TRUE(w.Prompts.Failures().empty());
    }
    {
        SCOPED_TRACE("report dialog, Settings, then Cancel");
        TWindow w;
        w.Load(RichModel());
        w.Model().Modified = false;
        TSettingsForm form(w.Prompts);
        TRptForm report(w.Prompts, &form);
        // Inside the report dialog, the Settings button is clicked, and the dialog then returns 2,
        // which is the report's own cancel.
        w.Prompts.ExpectExec([&report](QDialog&) {
            report.SettingsBtnClick();
            return 2;
        });
        // The nested settings dialog raises the column by one and is accepted. That change alone
        // must mark the model.
        w.Prompts.ExpectExec([&form](QDialog&) {
            form.ColEdit->setValue(form.ColEdit->value() + 1);
            return 1;
        });
        EXPECT_EQ(report.Execute(&w.Model()), 2);
        EXPECT_TRUE(w.Model().Modified);
        EXPECT_TRUE(w.Prompts.Failures().empty());
    }
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// Save and option export on every kind of target: the text arrives whole
// where it can be written, nothing is replaced by a plain file, and a
// read-only file is refused with the model still marked modified.
TEST(FileCommands, SaveAndExportGoWhereTheUserPoints) {
    using mivo::testing::TWriterResult;
    TTempFolder folder;
    // What each command writes to an ordinary new file.
    const auto save = [](const std::string& path) {
        TWindow w;
        w.Load(RichModel());
        w.Model().Modified = true;
        w.State.FileName = path;
        try {
            w.Files.SaveModel();
        } catch (const std::exception& e) {
            return TWriterResult{e.what(), w.Model().Modified ? 1 : 0};
        }
        return TWriterResult{"", w.Model().Modified ? 1 : 0};
    };
    const auto export_options = [](const std::string& path) {
        TWindow w;
        w.Load(RichModel());
        w.Prompts.ExpectSaveFile(TFileAnswer{path, 1});
        std::error_code error;
        // The replace question is queued only when the path already exists.
        if (std::filesystem::exists(path, error)) w.Prompts.ExpectMessage(TMsgAnswer::Yes);  // replace it?
        try {
            w.Files.ExportOptions();
        } catch (const std::exception& e) {
            return TWriterResult{e.what(), 1};
        }
        return TWriterResult{"", 0};
    };
    using TCommand = std::function<TWriterResult(const std::string&)>;
    for (const auto& [name, command] : {std::pair<const char*, TCommand>{"save", save}, {"export", export_options}}) {
        SCOPED_TRACE(name);
        // The command first writes an ordinary new file, and its content becomes the expected text
        // for every other target.
        ASSERT_EQ(command(folder / (std::string("expected.") + name)).Code, 0);
        const std::string expected = ReadFileText(folder / (std::string("expected.") + name));
        ASSERT_FALSE(expected.empty());
        mivo::testing::ExpectEveryTarget(folder / name, command, expected, mivo::testing::AsRaised);
    }
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

using TFileCommand = std::function<void(TWindow&)>;
// The two commands share the target tests below.
const std::pair<const char*, TFileCommand> kSaveAsAndExport[] = {
    {"save as", [](TWindow& w) { w.Files.SaveModelAs(); }},
    {"export options", [](TWindow& w) { w.Files.ExportOptions(); }},
};

// Save As and Export options over a read-only file refuse it before they
// ask whether to overwrite it. (Run by an ordinary user: the super-user
// may write any file.)
TEST(FileCommands, AReadOnlyFileIsRefusedBeforeTheOverwriteQuestion) {
    TTempFolder folder;
    for (const auto& [name, command] : kSaveAsAndExport) {
        SCOPED_TRACE(name);
        // Any exception text and every question asked are gathered into one string. Code 1 means
        // something was said.
        const auto run = [&command](const std::string& path) {
            TWindow w;
            w.Load(RichModel());
            w.Prompts.ExpectSaveFile(TFileAnswer{path, 1});
            std::string said;
            try {
                command(w);
            } catch (const std::exception& e) {
                said = e.what();
            }
            for (const std::string& message : w.Prompts.Messages()) said += "\nasked: " + message;
            return mivo::testing::TWriterResult{said, said.empty() ? 0 : 1};
        };
        const std::string dir = folder / name;
        std::filesystem::create_directories(dir);
        const auto o = mivo::testing::WriteToTarget(mivo::testing::TWriteTarget::ReadOnly, dir, run);
        // WriteToTarget gives a skip reason when it cannot set up a read-only target, and the test
        // is then skipped.
        if (!o.Skip.empty()) GTEST_SKIP() << o.Skip;
        // The message must be exactly the read-only text with no "asked:" lines, so the refusal
        // came before any overwrite question.
        EXPECT_EQ(o.Message, Format(SFileReadOnly, o.Path));
        // The read-only file keeps its old content.
        EXPECT_EQ(o.Arrived, mivo::testing::kOldTargetText);
    }
}

// Save As and Export options into a named pipe that nobody reads say so at
// once instead of waiting for a reader for good.
TEST(FileCommands, APipeThatNobodyReadsIsRefusedAtOnce) {
    TTempFolder folder;
    const std::string pipe = folder / "pipe";
    // mkfifo makes a named pipe, readable and writable only by its owner, with no reader attached.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& [name, command] : kSaveAsAndExport) {
        SCOPED_TRACE(name);
        TWindow w;
        w.Load(RichModel());
        w.Prompts.ExpectSaveFile(TFileAnswer{pipe, 1});
        // The pipe already exists, so the overwrite question is answered Yes first.
        w.Prompts.ExpectMessage(TMsgAnswer::Yes);  // it exists: overwrite?
        try {
            command(w);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            // The command raises EFileError with the no-reader message instead of blocking.
            EXPECT_EQ(std::string(e.what()), Format(SFileNoReader, pipe));
        }
        // The pipe is still a pipe afterwards, not replaced by a regular file.
        EXPECT_TRUE(std::filesystem::is_fifo(pipe));
        EXPECT_TRUE(w.Prompts.Failures().empty());
    }
}

}  // namespace
}  // namespace mivo
