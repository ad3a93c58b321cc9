/*
 * Builds the version text from a major and a minor number.
 */
#include "desktop/Version.h"

#include "model/RunTime.h"

namespace mivo {

// The minor number is padded to two digits: 3 and 12 give "3.12".
std::string VersionText(int major, int minor) { return Format("%d.%.2d", major, minor); }

}  // namespace mivo
