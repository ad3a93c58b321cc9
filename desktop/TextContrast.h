// Text colours that stay readable on the palette in use.
//
// The program marks bad and good values by colour (red and green) and
// the rule editor's weights button by blue. Fixed colours that read well
// on light cells fade on a dark palette; these helpers shade a wanted
// colour, keeping its hue, until its contrast with the background reaches
// `MinimumTextContrast` (the ratio of relative luminances that readable
// body text asks for).
#pragma once

#include <QColor>

namespace mivo {

inline constexpr double MinimumTextContrast = 4.5;

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);

// The contrast ratio of two colours, 1 (equal) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The wanted colour when it reaches the minimum contrast on the
// background; else the least step of it towards black (on a light
// background) or white (on a dark one) that does.
QColor ReadableOn(const QColor& wanted, const QColor& background);

// The wanted colours of bad and good values, and of the weights button.
inline constexpr QRgb BadValueColour = 0xFF0000;
inline constexpr QRgb GoodValueColour = 0x008000;
inline constexpr QRgb WeightsButtonColour = 0x0000FF;

}  // namespace mivo
