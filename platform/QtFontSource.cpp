#include "platform/QtFontSource.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QTextBoundaryFinder>

#include "platform/QtApplication.h"

namespace mivo {

QFont ToQFont(const TCanvasFont& font) {
    QFont q(QString::fromStdString(font.Name));
    q.setPixelSize(font.PixelHeight() > 0 ? font.PixelHeight() : 1);
    q.setBold((font.Style & fsBold) != 0);
    q.setItalic((font.Style & fsItalic) != 0);
    q.setUnderline((font.Style & fsUnderline) != 0);
    q.setStrikeOut((font.Style & TCanvasFont::StrikeOut) != 0);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TQtFontSource::TQtFontSource() { EnsureGuiApplication(); }

TQtFontSource::~TQtFontSource() = default;

const QFontMetrics& TQtFontSource::Metrics(const TCanvasFont& font) {
    if (!cached_metrics_ || cached_font_ != font) {
        cached_metrics_ = std::make_unique<QFontMetrics>(ToQFont(font));
        cached_font_ = font;
    }
    return *cached_metrics_;
}

TQtFontSource::TWidths& TQtFontSource::WidthsOf(const TCanvasFont& font) {
    // Reports switch between a few fonts: the last one is looked up first.
    if (last_widths_ && std::get<0>(*last_key_) == font.Name && std::get<1>(*last_key_) == font.Height &&
        std::get<2>(*last_key_) == font.PixelsPerInch && std::get<3>(*last_key_) == font.Style)
        return *last_widths_;
    last_key_ = TFontKey{font.Name, font.Height, font.PixelsPerInch, font.Style};
    last_widths_ = &widths_[*last_key_];
    return *last_widths_;
}

std::int32_t TQtFontSource::TextWidth(const TCanvasFont& font, std::string_view text) {
    if (text.empty()) return 0;
    TWidths& widths = WidthsOf(font);
    if (const auto known = widths.find(text); known != widths.end()) return known->second;
    const std::int32_t width = Metrics(font).horizontalAdvance(ToQString(text));
    if (widths.size() >= MaxRememberedWidths) widths.clear();
    widths.emplace(text, width);
    return width;
}

std::vector<std::int32_t> TQtFontSource::Utf16Advances(const TCanvasFont& font, std::string_view text) {
    const QString units = ToQString(text);
    std::vector<std::int32_t> advances(static_cast<std::size_t>(units.size()), 0);
    if (units.isEmpty()) return advances;
    const QFontMetrics& metrics = Metrics(font);
    const std::int32_t whole = std::max(0, metrics.horizontalAdvance(units));
    // Each cluster ends where the text measured up to its end does: where a
    // joining letter follows, the text up to there is measured with a joiner
    // after it, so that its last letter keeps the joined form it has in the
    // whole text (a prefix alone would end in a final form, often wider). Positions never go back and
    // never beyond the whole width; the last cluster ends at it.
    static const QChar joiner(0x200D);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, units);
    qsizetype start = 0;
    std::int32_t placed = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        std::int32_t position = whole;
        if (end < units.size()) {
            const bool joins = units[end].joiningType() != QChar::Joining_None;
            const std::int32_t measured = metrics.horizontalAdvance(joins ? units.left(end) + joiner : units.left(end));
            position = std::clamp(measured, placed, whole);
        }
        advances[static_cast<std::size_t>(start)] = position - placed;
        placed = position;
        start = end;
    }
    return advances;
}

std::int32_t TQtFontSource::TextHeight(const TCanvasFont& font, std::string_view) { return Metrics(font).height(); }

std::int32_t TQtFontSource::Ascent(const TCanvasFont& font) { return Metrics(font).ascent(); }

}  // namespace mivo
