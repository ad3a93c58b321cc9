// The about box: the program's name, version and description.
#pragma once

#include <QDialog>

#include "desktop/Version.h"

class QLabel;

namespace mivo {

class TAboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    int MajorVersion = ProgramMajorVersion;
    int MinorVersion = ProgramMinorVersion;

    QLabel* ProductName;
    QLabel* Version;
    QLabel* Description;
};

}  // namespace mivo
