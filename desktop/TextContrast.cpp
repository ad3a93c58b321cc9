#include "desktop/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// One sRGB channel (0..1) as linear light.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Mixed(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background) {
    const QColor start = wanted.toRgb();
    if (ContrastRatio(start, background) >= MinimumTextContrast) return start;
    // Black reaches the minimum on every background at least as light as
    // the one on which black and white contrast equally; white on the rest.
    const QColor end = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
                           ? QColor(Qt::black)
                           : QColor(Qt::white);
    constexpr int Steps = 64;
    for (int step = 1; step < Steps; ++step) {
        const QColor shaded = Mixed(start, end, static_cast<double>(step) / Steps);
        if (ContrastRatio(shaded, background) >= MinimumTextContrast) return shaded;
    }
    return end;
}

}  // namespace mivo
