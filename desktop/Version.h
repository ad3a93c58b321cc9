// The program's version: the About box shows it, `Mivo --version` prints
// it, and the install rules name the package after it.
#pragma once

#include <string>

namespace mivo {

inline constexpr int ProgramMajorVersion = 3;
inline constexpr int ProgramMinorVersion = 3;

// The version text: major and minor as "%d.%.2d" (3 and 3 give "3.03").
std::string VersionText(int major, int minor);

}  // namespace mivo
