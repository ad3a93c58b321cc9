// Makes the program's icon for the desktop's icon theme: one PNG for each
// size the theme expects and a scalable SVG, drawn from the picture the
// program sets on its windows.
//
//   MakeIcons <folder>
//
// writes <folder>/hicolor/<n>x<n>/apps/mivo.png for every size and
// <folder>/hicolor/scalable/apps/mivo.svg. Run at build time; not installed.
#include <cstdio>
#include <fstream>
#include <string>

#include <QDir>
#include <QImage>

#include "desktop/ProgramIcon.h"

namespace {

bool WriteSvg(const QString& path) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out << mivo::ProgramIconSvg();
    out.close();
    return static_cast<bool>(out);
}

// Makes the folder and returns the file's path in it, or an empty text.
QString PathIn(const QString& root, const QString& folder, const QString& file) {
    const QString dir = root + QStringLiteral("/hicolor/") + folder + QStringLiteral("/apps");
    if (!QDir().mkpath(dir)) return {};
    return dir + QLatin1Char('/') + file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: MakeIcons <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : mivo::ProgramIconSizes) {
        const QString folder = QStringLiteral("%1x%1").arg(size);
        const QString path = PathIn(root, folder, QStringLiteral("mivo.png"));
        if (path.isEmpty() || !mivo::RenderProgramIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "MakeIcons: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    const QString svg = PathIn(root, QStringLiteral("scalable"), QStringLiteral("mivo.svg"));
    if (svg.isEmpty() || !WriteSvg(svg)) {
        std::fprintf(stderr, "MakeIcons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
