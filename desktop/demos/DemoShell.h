// What the screenshot programs of the main window share: the program's
// services and the main window opening the example model from its command
// line, shown at the top left of the screen.
#pragma once

#include <cstdio>
#include <string>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSize>

#include "desktop/Help.h"
#include "desktop/MainForm.h"
#include "desktop/ModelForm.h"
#include "desktop/OptionsPage.h"
#include "platform/QtClipboard.h"
#include "platform/QtPrompts.h"

namespace mivo {

struct TDemoShell {
    explicit TDemoShell(QSize size) {
        prompts.SetParent(&main);
        main.move(0, 0);
        main.resize(size);
        main.show();
    }

    static std::string ExampleModel() { return std::string(MIVO_SOURCE_DIR) + "/examples/apartment.mvo"; }

    TQtPrompts prompts;
    THtmlHelp help;
    TQtClipboard clipboard;
    TMainForm main{prompts, help, clipboard, {ExampleModel()}};
};

// The output folder of a screenshot program (its first argument, else the
// working folder; made when missing): each shot is saved there as PNG and
// reported on standard output, failures counted.
struct TShotFolder {
    TShotFolder(int argc, char* argv[]) : Out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")) {
        QDir().mkpath(Out);
    }
    void Save(const QPixmap& shot, const char* name, const std::string& note) {
        const QString path = QDir(Out).filePath(QString::fromLatin1(name));
        const bool saved = shot.save(path, "PNG");
        Failures += saved ? 0 : 1;
        std::printf("%s %s (%s)\n", saved ? "wrote" : "FAILED", qPrintable(path), note.c_str());
    }
    QString Out;
    int Failures = 0;
};

// Lets the windows lay out and paint.
inline void Settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

// The current model window maximised on its Options page, laid out.
inline TOptionsPage& ShowOptionsPage(TMainForm& main) {
    TModelForm* form = main.CurrentModelForm();
    form->showMaximized();
    form->SetCurrentPage(TModelPage::Options);
    auto& page = dynamic_cast<TOptionsPage&>(form->Page(TModelPage::Options));
    Settle();
    return page;
}

}  // namespace mivo
