/*
 * Renders a page metafile into a white Qt image and can save that image as a BMP file.
 * RenderMetafile stretches the page over the whole image through a TQtCanvas. SaveMetafileBitmap
 * calls it, sets the bitmap's dots per metre from the page's resolution, encodes the image in
 * memory and only then writes the file in one step.
 */
#include "platform/QtBitmap.h"

#include <cmath>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include "model/RunTime.h"
#include "model/SafeFile.h"
#include "platform/QtApplication.h"
#include "platform/QtCanvas.h"

namespace mivo {

QImage RenderMetafile(const TPageMetafile& page, std::int32_t width, std::int32_t height) {
    if (width < 1 || height < 1) throw ERangeError();
    // Painting needs Qt's GUI application to exist, so it is made before the painter is.
    EnsureGuiApplication();
    QImage image(width, height, QImage::Format_RGB32);
    // A null image means Qt could not allocate it, usually because the size is too large.
    if (image.isNull()) throw Exception(Format("Cannot create a bitmap of %d x %d pixels", width, height));
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(&painter);
    canvas.StretchDraw({0, 0, width, height}, page);
    // Painting ends here, while the painter and canvas are still alive, so the returned image
    // holds every stroke.
    painter.end();
    return image;
}

void SaveMetafileBitmap(const TPageMetafile& page, std::int32_t width, std::int32_t height,
                        const std::string& fileName) {
    QImage image = RenderMetafile(page, width, height);
    // The page's resolution scaled as the image scales the page, so that
    // other programs place the bitmap at the size of the paper.
    if (page.Width() > 0 && page.Height() > 0) {
        constexpr double InchesPerMetre = 1 / 0.0254;
        // Example: a page 2480 wide at resolution 300 drawn 1240 wide gives 300 × 39.37 × 1240 /
        // 2480 = 5905.5, rounded to 5906 dots per metre.
        image.setDotsPerMeterX(static_cast<int>(std::lround(page.Resolution() * InchesPerMetre * width / page.Width())));
        image.setDotsPerMeterY(static_cast<int>(std::lround(page.Resolution() * InchesPerMetre * height / page.Height())));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first means a failed encode throws before the target file is touched.
    if (!image.save(&buffer, "BMP")) throw EFileError(Format("Cannot write bitmap \"%s\"", fileName));
    WriteFileAtomic(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace mivo
