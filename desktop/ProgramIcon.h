// The program's icon: one small picture of a decision model (an aggregate
// attribute with its decision table over two inputs) in the colours of the
// attribute tree's node images. The desktop program sets it on its windows;
// the build draws the icon theme's files from the same picture.
#pragma once

#include <array>
#include <string>

#include <QIcon>
#include <QImage>

namespace mivo {

// The sizes (in pixels, square) the icon theme expects and the program's
// windows offer the window system.
inline constexpr std::array<int, 8> ProgramIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The picture drawn on a transparent square of `size` pixels.
QImage RenderProgramIcon(int size);

// The picture as a scalable SVG document.
std::string ProgramIconSvg();

// The icon in every size of ProgramIconSizes (needs the application object).
QIcon ProgramIcon();

}  // namespace mivo
