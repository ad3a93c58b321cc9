/*
 * Draws the program icon from one list of shapes on a 256-unit canvas, so the raster and vector
 * forms come from the same picture. RenderProgramIcon paints that list with QPainter at any pixel
 * size. ProgramIconSvg writes the same shapes as SVG elements. ProgramIcon collects one rendered
 * pixmap for each entry of ProgramIconSizes into a QIcon.
 */
#include "desktop/ProgramIcon.h"

#include <cstdio>
#include <vector>

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

namespace mivo {

namespace {

// The picture lives on a canvas of 256 by 256 units.
constexpr double Canvas = 256;

enum class TShapeKind { Card, Square, Circle, Edge };

// One element of the picture: a rectangle (the card, a square, the box of
// a circle) or an edge from the rectangle's top left to its bottom right.
struct TShape {
    TShapeKind Kind;
    QRectF Box;
    QColor Fill;
    QColor Stroke;
    // Stroke widths are in canvas units and scale with the picture.
    double StrokeWidth;
};

const QColor Outline(60, 60, 60);
const QColor LeafFill(76, 160, 76);
const QColor TableFill(52, 101, 164);
const QColor CardFill(250, 250, 246);
const QColor CardStroke(0, 0, 128);
constexpr double CardRadius = 36;

// Back to front: the card, the two edges, then the nodes over their ends.
std::vector<TShape> Picture() {
    // An edge's box may have a negative width. topLeft and bottomRight (and left and right) still
    // return the two points given, so the edge ends where it was set.
    return {
        {TShapeKind::Card, QRectF(12, 12, 232, 232), CardFill, CardStroke, 10},
        {TShapeKind::Edge, QRectF(QPointF(128, 76), QPointF(72, 180)), {}, Outline, 12},
        {TShapeKind::Edge, QRectF(QPointF(128, 76), QPointF(184, 180)), {}, Outline, 12},
        {TShapeKind::Square, QRectF(92, 40, 72, 72), TableFill, Outline, 8},
        {TShapeKind::Circle, QRectF(40, 148, 64, 64), LeafFill, Outline, 8},
        {TShapeKind::Square, QRectF(152, 148, 64, 64), TableFill, Outline, 8},
    };
}

void Paint(QPainter& painter, const TShape& shape) {
    painter.setPen(QPen(shape.Stroke, shape.StrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // An invalid colour, as left by {} on the edges, means no fill here and "none" in the SVG.
    painter.setBrush(shape.Fill.isValid() ? QBrush(shape.Fill) : QBrush(Qt::NoBrush));
    switch (shape.Kind) {
        case TShapeKind::Card: painter.drawRoundedRect(shape.Box, CardRadius, CardRadius); break;
        case TShapeKind::Square: painter.drawRect(shape.Box); break;
        case TShapeKind::Circle: painter.drawEllipse(shape.Box); break;
        case TShapeKind::Edge: painter.drawLine(shape.Box.topLeft(), shape.Box.bottomRight()); break;
    }
}

std::string SvgColour(const QColor& colour) {
    // A valid colour is written as its #rrggbb name.
    return colour.isValid() ? colour.name().toStdString() : std::string("none");
}

std::string SvgElement(const TShape& shape) {
    const QRectF& b = shape.Box;
    char geometry[160];
    switch (shape.Kind) {
        case TShapeKind::Card:
            std::snprintf(geometry, sizeof geometry, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\"",
                          b.x(), b.y(), b.width(), b.height(), CardRadius);
            break;
        case TShapeKind::Square:
            std::snprintf(geometry, sizeof geometry, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"", b.x(), b.y(),
                          b.width(), b.height());
            break;
        case TShapeKind::Circle:
            // The radius is half the box width, which matches the circle because its box is
            // square.
            std::snprintf(geometry, sizeof geometry, "<circle cx=\"%g\" cy=\"%g\" r=\"%g\"", b.center().x(),
                          b.center().y(), b.width() / 2);
            break;
        case TShapeKind::Edge:
            std::snprintf(geometry, sizeof geometry, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"", b.left(), b.top(),
                          b.right(), b.bottom());
            break;
    }
    char style[160];
    std::snprintf(style, sizeof style,
                  " fill=\"%s\" stroke=\"%s\" stroke-width=\"%g\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>",
                  SvgColour(shape.Fill).c_str(), SvgColour(shape.Stroke).c_str(), shape.StrokeWidth);
    return std::string(geometry) + style;
}

}  // namespace

QImage RenderProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The image starts transparent so that the area outside the rounded card shows through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps canvas units to pixels. At size 32 the factor is 0.125, so a stroke of 8 units becomes
    // 1 pixel.
    painter.scale(size / Canvas, size / Canvas);
    for (const TShape& shape : Picture()) Paint(painter, shape);
    // Painting is ended before the image is returned.
    painter.end();
    return image;
}

std::string ProgramIconSvg() {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    for (const TShape& shape : Picture()) svg += "  " + SvgElement(shape) + '\n';
    svg += "</svg>\n";
    return svg;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : ProgramIconSizes) icon.addPixmap(QPixmap::fromImage(RenderProgramIcon(size)));
    return icon;
}

}  // namespace mivo
