// Opens the preview window on the model report of the example model
// (examples/apartment.mvo), with the printer the desktop program uses (the
// PDF printer where no device printer is installed).
//   preview_demo                    the window, modally, as the program shows it
//   preview_demo <output folder>    the window at page width saved as
//                                   preview-page-width.png, then exit
//   preview_demo <output folder> print
//                                   the print dialog over the window, with
//                                   its destination, saved as
//                                   preview-print-dialog.png; the dialog
//                                   is then cancelled (nothing is printed)
//   preview_demo <output folder> long-names
//                                   the functions summary of a model with
//                                   names of 70 characters and a chain of
//                                   10 levels, saved as
//                                   preview-functions-long-names.png
//   preview_demo <output folder> tree-description
//                                   the attribute tree of a model with long
//                                   names and descriptions of three lines
//                                   beside them, saved as
//                                   preview-tree-multiline-description.png
//   preview_demo <output folder> wide-rules
//                                   the rule tables of a first draft of 30
//                                   criteria without a function and of a
//                                   table of 18 inputs with a few rules, in
//                                   chunks of columns, saved as
//                                   preview-rule-table-chunks.png
//   preview_demo <output folder> repeated-heading
//                                   page 2 of the first chunk of the
//                                   evaluation results of 127 attributes
//                                   and 8 options, its option names at its
//                                   top, saved as
//                                   preview-evaluation-page-2-heading.png
//   preview_demo <output folder> long-rule-names
//                                   the rule table of three inputs with
//                                   Latin, Arabic and Hebrew names of 40 to
//                                   110 characters, one block, saved as
//                                   preview-rule-table-long-names.png
//   preview_demo <output folder> scripts
//                                   the attribute tree of the example model
//                                   with names in Devanagari, Thai, other
//                                   scripts and emoji, saved as
//                                   preview-names-in-scripts.png
// A look at the preview (and its screenshot) without the desktop program.
#include "model/CodePage.h"
#include "model/MivoFile.h"
#include "model/MivoModel.h"
#include "model/Utils.h"
#include "reports/MivoRpt.h"
#include "model/MivoFunction.h"
#include "reports/tests/ChartFixture.h"
#include "reports/tests/LongNameModels.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ErrorDisplay.h"
#include "platform/QtApplication.h"
#include "platform/QtClipboard.h"
#include "platform/QtPrinter.h"
#include "platform/QtPrompts.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/PreviewViewer.h"

namespace {

// The main window as the report builders see it: one model window, open
// on the example, without charts.
class TDemoHost : public mivo::TReportHost {
public:
    bool HasActiveModelWindow() const override { return true; }
    std::string ActiveFileName() const override { return std::string(MIVO_SOURCE_DIR) + "/examples/apartment.mvo"; }
    mivo::TChartPanel* ChartPanel(mivo::TChartId) const override { return nullptr; }
};

// Opens the print dialog over the shown window, saves the window with the
// dialog drawn where it stands as `path`, and cancels the dialog.
bool SavePrintDialog(mivo::TPreviewForm& form, const QString& path) {
    const QPixmap frame = form.grab();
    bool saved = false;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (++ticks == 1) {
            // With its options (page range, copies, collation) open, and
            // wide enough to show the whole destination.
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text().contains(QStringLiteral("Options"))) button->click();
            dialog->resize(std::max(dialog->width(), 720), dialog->height());
            dialog->move(form.mapToGlobal(form.rect().center()) - dialog->rect().center());
        }
        if (ticks < 10) return;  // laid out
        poll.stop();
        QPixmap shot = frame;
        {
            // The dialog where it stands, with a shadow and a plain title
            // bar (Xvfb has no window manager to draw one).
            QPainter painter(&shot);
            const int bar = 26;
            const QPoint at = form.mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0)));
            const QRect window(at - QPoint(0, bar), QSize(dialog->width(), dialog->height() + bar));
            painter.fillRect(window.translated(6, 6), QColor(0, 0, 0, 90));
            painter.fillRect(QRect(window.topLeft(), QSize(window.width(), bar)), QColor(0x2b, 0x4f, 0x81));
            painter.setPen(Qt::white);
            painter.drawText(QRect(window.left() + 10, window.top(), window.width() - 20, bar),
                             Qt::AlignVCenter | Qt::AlignLeft, dialog->windowTitle());
            painter.drawPixmap(at, dialog->grab());
            painter.setPen(QColor(0x2b, 0x4f, 0x81));
            painter.drawRect(window.adjusted(-1, -1, 0, 0));
        }
        saved = shot.save(path, "PNG");
        dialog->reject();
    });
    poll.start();
    form.PrintBtnClick();
    return saved;
}

// The model and report parts of a screenshot mode: the example and its
// whole model report, or a model of long names and one part of its report.
struct TDemoReport {
    std::unique_ptr<mivo::TMivoModel> Model;
    mivo::TValueSet Parts;
    QString FileName;
};

// A first draft of 30 criteria (no function yet) and a table of 18 inputs
// with three rules entered, shown with their numbers and weights.
std::unique_ptr<mivo::TMivoModel> WideRulesModel() {
    using mivo::testing::AddAttribute;
    auto model = std::make_unique<mivo::TMivoModel>();
    mivo::TMivoAttribute* draft = AddAttribute(model->Root(), "First draft", {"reject", "consider", "accept"});
    for (int i = 1; i <= 30; ++i) AddAttribute(draft, "Criterion " + std::to_string(i), {"no", "yes"});
    mivo::TMivoAttribute* route = AddAttribute(model->Root(), "Route", {"slow", "usual", "fast"});
    for (int i = 1; i <= 18; ++i) AddAttribute(route, "Leg " + std::to_string(i), {"busy", "clear"});
    mivo::TMivoFunction* function = route->CreateFunction();
    for (int rule : {99, 778, 16382}) {
        function->SetRuleValue(rule, rule % 3);
        function->SetRuleEntered(rule, true);
    }
    model->Settings.ShowNum = true;
    model->Settings.ShowWeights = true;
    model->Settings.ComplexRules = false;
    model->Settings.EnteredOnly = true;
    return model;
}

// A table of three inputs whose names (Latin, Arabic, Hebrew) are 40, 75
// and 110 characters long, every rule entered, shown with numbers and
// weights.
std::unique_ptr<mivo::TMivoModel> LongRuleNamesModel() {
    using mivo::testing::AddAttribute;
    auto name = [](const std::vector<std::string>& words, std::size_t length) {
        std::string text = words.front();
        for (std::size_t w = 1; mivo::CodePointCount(text) < length; ++w) text += " " + words[w % words.size()];
        return text;
    };
    const std::vector<std::string> latin = {"Distance", "to", "the", "nearest", "school", "by", "foot", "or", "bus"};
    const std::vector<std::string> arabic = {"\u062A\u0642\u064A\u064A\u0645", "\u062C\u0648\u062F\u0629",
                                             "\u0627\u0644\u0633\u0643\u0646", "\u0641\u064A",
                                             "\u0627\u0644\u0645\u0646\u0637\u0642\u0629",
                                             "\u0627\u0644\u0645\u062D\u064A\u0637\u0629"};
    const std::vector<std::string> hebrew = {"\u05D4\u05E2\u05E8\u05DB\u05EA", "\u05D0\u05D9\u05DB\u05D5\u05EA",
                                             "\u05D4\u05DE\u05D2\u05D5\u05E8\u05D9\u05DD",
                                             "\u05D1\u05D0\u05D6\u05D5\u05E8", "\u05D4\u05E0\u05DE\u05DC",
                                             "\u05D4\u05D9\u05E9\u05DF"};
    auto model = std::make_unique<mivo::TMivoModel>();
    mivo::TMivoAttribute* home = AddAttribute(model->Root(), name(latin, 60), {"poor", "fair", "good"});
    AddAttribute(home, name(latin, 40), {"far", "near"});
    AddAttribute(home, name(arabic, 75), {"low", "high"});
    AddAttribute(home, name(hebrew, 110), {"old", "new"});
    mivo::TMivoFunction* function = home->CreateFunction();
    for (int r = 0; r < function->RuleCount(); ++r) {
        function->SetRuleValue(r, (function->ArgValue(0, r) + function->ArgValue(1, r) + function->ArgValue(2, r) + 1) / 2);
        function->SetRuleEntered(r, true);
    }
    model->Settings.ShowNum = true;
    model->Settings.ShowWeights = true;
    model->Settings.ComplexRules = false;
    return model;
}

TDemoReport DemoReport(const std::string& mode) {
    using namespace mivo::longnames;
    TDemoReport demo;
    if (mode == "repeated-heading") {
        demo.Model = LongNameModel(TShape{TScript::Latin, 30, 6, 2, 0, 8, ""});
        demo.Parts.set(mivo::rpEvaluationResults);
        demo.FileName = QStringLiteral("preview-evaluation-page-2-heading.png");
        return demo;
    }
    if (mode == "long-rule-names") {
        demo.Model = LongRuleNamesModel();
        demo.Parts.set(mivo::rpRuleTables);
        demo.FileName = QStringLiteral("preview-rule-table-long-names.png");
        return demo;
    }
    if (mode == "wide-rules") {
        demo.Model = WideRulesModel();
        demo.Parts.set(mivo::rpRuleTables);
        demo.FileName = QStringLiteral("preview-rule-table-chunks.png");
        return demo;
    }
    if (mode == "long-names" || mode == "tree-description") {
        TShape shape{TScript::Latin, 70, 4, 2, 10, 3, ""};
        if (mode == "tree-description") {
            shape = TShape{TScript::Latin, 55, 2, 2, 2, 1,
                           "How well the attribute serves the household.\r\n"
                           "Judged by the people who live there.\r\n"
                           "See the survey of the street."};
        }
        demo.Model = LongNameModel(shape);
        demo.Parts.set(mode == "long-names" ? mivo::rpFunctionSummary : mivo::rpAttributeTree);
        demo.FileName = mode == "long-names" ? QStringLiteral("preview-functions-long-names.png")
                                             : QStringLiteral("preview-tree-multiline-description.png");
        return demo;
    }
    demo.Model = std::make_unique<mivo::TMivoModel>();
    mivo::LoadFromFile(*demo.Model, std::string(MIVO_SOURCE_DIR) + "/examples/apartment.mvo");
    demo.Model->Reevaluate();
    demo.Parts = mivo::FullValueSet();
    demo.FileName = QStringLiteral("preview-page-width.png");
    if (mode == "scripts") {
        const char* names[] = {
            "\xE0\xA4\x95\xE0\xA5\x81\xE0\xA4\xB2 \xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xB2\xE0\xA5\x8D\xE0\xA4\xAF\xE0\xA4\xBE\xE0\xA4\x82\xE0\xA4\x95\xE0\xA4\xA8",  // कुल मूल्यांकन
            "\xE0\xB8\x84\xE0\xB9\x88\xE0\xB8\xB2\xE0\xB9\x83\xE0\xB8\x8A\xE0\xB9\x89\xE0\xB8\x88\xE0\xB9\x88\xE0\xB8\xB2\xE0\xB8\xA2"
            "\xE0\xB8\xA3\xE0\xB8\xB2\xE0\xB8\xA2\xE0\xB9\x80\xE0\xB8\x94\xE0\xB8\xB7\xE0\xB8\xAD\xE0\xB8\x99",  // ค่าใช้จ่ายรายเดือน
            "\xF0\x9F\x8F\xA0 \xE0\xA4\x95\xE0\xA4\xBF\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAF\xE0\xA4\xBE",  // 🏠 किराया
            "\xE0\xB8\xAA\xE0\xB8\xB2\xE0\xB8\x98\xE0\xB8\xB2\xE0\xB8\xA3\xE0\xB8\x93\xE0\xB8\xB9\xE0\xB8\x9B\xE0\xB9\x82\xE0\xB8\xA0"
            "\xE0\xB8\x84 \xE2\x9A\xA1\xF0\x9F\x92\xA7",  // สาธารณูปโภค ⚡💧
            "\xF0\x9F\x9A\x8C \xE0\xA6\x95\xE0\xA6\xBE\xE0\xA6\x9C\xE0\xA7\x87\xE0\xA6\xB0 \xE0\xA6\xB8\xE0\xA6\xAE\xE0\xA6\xAF\xE0\xA6\xBC",  // 🚌 কাজের সময়
            "\xE0\xAE\xAA\xE0\xAE\xB0\xE0\xAE\xAA\xE0\xAF\x8D\xE0\xAE\xAA\xE0\xAE\xB3\xE0\xAE\xB5\xE0\xAF\x81",  // பரப்பளவு
            "\xE1\x89\xA5\xE1\x88\xAD\xE1\x88\x83\xE1\x8A\x95 \xE2\x98\x80\xEF\xB8\x8F",  // ብርሃን ☀️
            "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 \xE0\xA4\xAA\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xB5\xE0\xA4\xBE\xE0\xA4\xB0",  // 👩‍👩‍👧 परिवार
            "\xF0\xA0\x80\x8B \xE9\xAB\x98 \xF0\x90\x8C\xB0\xF0\x90\x8C\xB1",  // 𠀋 高 𐌰𐌱
        };
        std::size_t k = 0;
        for (mivo::TMivoAttribute* attribute : demo.Model->Attributes())
            attribute->SetName(names[k++ % std::size(names)]);
        demo.Parts = mivo::TValueSet();
        demo.Parts.set(mivo::rpAttributeTree);
        demo.Parts.set(mivo::rpEvaluationResults);
        demo.FileName = QStringLiteral("preview-names-in-scripts.png");
    }
    return demo;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mivo::SetProgramName();

    const std::string mode = argc > 2 ? argv[2] : "";
    TDemoReport demo = DemoReport(mode);
    TDemoHost host;
    mivo::SetReportHost(&host);

    mivo::TQtPrompts prompts;
    mivo::SetErrorPrompts(&prompts);
    mivo::TQtClipboard clipboard;
    const std::unique_ptr<mivo::TQtPrinter> printer = mivo::TQtPrinter::ForThisMachine();

    mivo::TPreviewForm form(prompts, clipboard, printer.get());
    prompts.SetParent(&form);
    mivo::TPreviewViewer viewer(form, prompts);
    mivo::TFont font;
    font.Name = "Arial";
    font.Size = 10;
    viewer.SetReportFont(font);
    auto report = mivo::BuildModelReport(demo.Model.get(), demo.Parts, viewer.ReportFont(), viewer.PreviewPen());

    if (argc < 2) {
        viewer.ShowReport(std::move(report));
        return 0;
    }

    // The screenshot: the window over the whole screen, as maximised.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    form.Preview().AddReport(std::move(report));
    form.setWindowState(Qt::WindowNoState);
    form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    form.show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    form.FormShow();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    if (mode == "print") {
        const QString path = QDir(folder).filePath(QStringLiteral("preview-print-dialog.png"));
        const bool saved = SavePrintDialog(form, path);
        std::printf("%s %s (printing to %s)\n", saved ? "wrote" : "FAILED", qPrintable(path),
                    printer->PrintsToFile() ? "a PDF file" : "a device");
        return saved ? 0 : 1;
    }
    if (mode == "repeated-heading") {
        form.Preview().GoToPage(2);
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }
    const QString path = QDir(folder).filePath(demo.FileName);
    const bool saved = form.grab().save(path, "PNG");
    std::printf("%s %s (%d pages, zoom %d%%)\n", saved ? "wrote" : "FAILED", qPrintable(path),
                form.Preview().PageCount(), form.Preview().Zoom());
    return saved ? 0 : 1;
}
