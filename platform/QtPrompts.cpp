/*
 * Turns the program's prompt requests into Qt dialogs and copies the answers back: message boxes,
 * file open and save, printing, font, colour and page setup. File filters are converted in both
 * directions, with 1-based indexes matching the request's filter list, and save names get the
 * extension of the chosen filter. The print dialog writes into the TQtPrinter's own device when
 * there is one, or else into a throwaway printer, and restores the old settings on cancel. Page
 * setup runs on a scratch printer and reports paper and margins in thousandths of the requested
 * unit.
 */
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/QtApplication.h"
#include "platform/QtColour.h"
#include "platform/QtPrinter.h"

namespace mivo {
namespace {

// Splits on ';', trims spaces only (not tabs) and drops empty parts; " *.txt ; ;*.log" gives
// "*.txt" and "*.log".
std::vector<std::string> SplitPatterns(const std::string& patterns) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        const auto first = part.find_first_not_of(' ');
        const auto last = part.find_last_not_of(' ');
        if (first != std::string::npos) parts.push_back(part.substr(first, last - first + 1));
        part.clear();
    };
    for (char c : patterns) {
        if (c == ';')
            flush();
        else
            part += c;
    }
    // Takes in the text after the last ';', or the whole string when it has none.
    flush();
    return parts;
}

// The caption without a trailing "(...)" that repeats the patterns.
QString CaptionWithoutPatterns(const std::string& caption) {
    QString text = QString::fromStdString(caption).trimmed();
    // "Text files (*.txt)" becomes "Text files"; a caption ending in ')' with no '(' is kept as it
    // is. Any trailing parenthesis is cut, whatever it holds.
    if (text.endsWith(')')) {
        const auto open = text.lastIndexOf('(');
        if (open >= 0) text = text.left(open).trimmed();
    }
    return text;
}

// Exactly what the platform's dialogs answer for each way out of a box.
TMsgAnswer AnswerOf(QMessageBox::StandardButton button, TMsgButtons buttons) {
    switch (button) {
        case QMessageBox::Ok: return TMsgAnswer::Ok;
        case QMessageBox::Yes: return TMsgAnswer::Yes;
        case QMessageBox::No: return TMsgAnswer::No;
        case QMessageBox::Cancel: return TMsgAnswer::Cancel;
        default: break;
    }
    // Closed without a button.
    switch (buttons) {
        case TMsgButtons::Ok: return TMsgAnswer::Ok;
        case TMsgButtons::YesNo: return TMsgAnswer::No;
        case TMsgButtons::YesNoCancel: return TMsgAnswer::Cancel;
    }
    // Reached only for a value outside the enumerators.
    return TMsgAnswer::Cancel;
}

QMessageBox::Icon IconOf(TMsgKind kind) {
    switch (kind) {
        case TMsgKind::Warning: return QMessageBox::Warning;
        case TMsgKind::Error: return QMessageBox::Critical;
        case TMsgKind::Information: return QMessageBox::Information;
        case TMsgKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Qt speaks in units of a millimetre or an inch; the requests in thousandths.
double FromThousandths(std::int32_t value) { return value / 1000.0; }
// Rounds to the nearest thousandth: 8.2677 inches gives 8268.
std::int32_t ToThousandths(double value) { return static_cast<std::int32_t>(std::lround(value * 1000.0)); }

// Disables the named children of a dialog (a part of it the caller locks).
void DisableChildren(QWidget& dialog, std::initializer_list<const char*> names) {
    // A name that matches no child is passed over.
    for (const char* name : names)
        if (auto* child = dialog.findChild<QWidget*>(QString::fromLatin1(name))) child->setEnabled(false);
}

}  // namespace

// "*.*" becomes "*" because a Qt pattern "*.*" matches only names with a dot. Caption "Text files
// (*.txt)" with patterns "*.txt;*.*" gives "Text files (*.txt *)"; no patterns gives "*", and an
// empty caption gives the patterns alone.
QString QtNameFilter(const TFileFilter& filter) {
    QStringList patterns;
    for (const auto& pattern : SplitPatterns(filter.Patterns))
        patterns << (pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    QString caption = CaptionWithoutPatterns(filter.Caption);
    if (caption.isEmpty()) return patterns.join(' ');
    return caption + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
}

// Keeps the request's order, so position i in this list is filter i + 1 of the request.
QStringList QtNameFilters(const std::vector<TFileFilter>& filters) {
    QStringList list;
    for (const auto& filter : filters) list << QtNameFilter(filter);
    return list;
}

// Looks at the first pattern only: "*.txt" gives "txt", while "*", "*.*" and "*.t?t" give nothing.
// It then falls back to the filter's DefaultExt, then to defaultExt.
std::string FilterExtension(const TFileFilter* filter, const std::string& defaultExt) {
    if (filter) {
        const auto patterns = SplitPatterns(filter->Patterns);
        if (!patterns.empty()) {
            const std::string& first = patterns.front();
            if (first.size() > 2 && first.compare(0, 2, "*.") == 0) {
                const std::string ext = first.substr(2);
                if (ext.find_first_of("*?[]") == std::string::npos) return ext;
            }
        }
        if (!filter->DefaultExt.empty()) return filter->DefaultExt;
    }
    return defaultExt;
}

// Only the part after the last '/' is examined, so "out/report" with "*.pdf" becomes
// "out/report.pdf". "report.v2" stays as it is, and so does a name ending in '/'.
std::string CompleteSaveName(const std::string& name, const TFileFilter* filter, const std::string& defaultExt) {
    if (name.empty()) return name;
    const auto slash = name.find_last_of('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last.empty() || last.find('.') != std::string::npos) return name;
    std::string ext = FilterExtension(filter, defaultExt);
    // An extension given as ".pdf" loses its dot, so the result never has two dots.
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return ext.empty() ? name : name + "." + ext;
}

QString MessageText(const std::string& text) {
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // CRLF pairs are replaced first, so "a\r\nb" gives one line break, not two.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace('\r', '\n');
    return result;
}

TQtPrompts::TQtPrompts(QWidget* parent) : parent_(parent) { EnsureGuiApplication(); }

// An explicit title wins, then the application's display name, then a fixed name.
QString TQtPrompts::Title() const {
    if (!title_.empty()) return QString::fromStdString(title_);
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Mivo") : name;
}

TMsgAnswer TQtPrompts::Message(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
    QMessageBox box(IconOf(kind), Title(), MessageText(text), QMessageBox::NoButton, parent_);
    // Plain text, so angle brackets in a message show as typed and are not read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
        case TMsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case TMsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    box.exec();
    auto* clicked = box.clickedButton();
    // With no clicked button (the box was closed), NoButton sends AnswerOf to its per-button-set
    // fallback.
    return AnswerOf(clicked ? box.standardButton(clicked) : QMessageBox::NoButton, buttons);
}

std::optional<TFileAnswer> TQtPrompts::RunFileDialog(const TFileRequest& request, bool save) {
    QFileDialog dialog(parent_, QString::fromStdString(request.Title), QString::fromStdString(request.InitialDir));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks about overwriting itself, about the name it writes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = QtNameFilters(request.Filters);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The request's index is 1-based and clamped: with 3 filters, index 0 picks the first and
        // index 7 the third.
        const int index = std::clamp(request.FilterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.FileName.empty()) {
        // A name with a folder of its own is relative to the working
        // folder, as the program read or wrote it; the dialog would take
        // only its last part into its own folder and offer another file.
        QString name = QString::fromStdString(request.FileName);
        if (name.contains(QLatin1Char('/'))) name = QFileInfo(name).absoluteFilePath();
        dialog.selectFile(name);
    }
    // A cancelled dialog, or one that gives back an empty name, yields no answer.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;

    TFileAnswer answer;
    answer.FilterIndex = request.FilterIndex;
    // If the chosen filter is not in the list, the request's own index is kept.
    const auto chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) answer.FilterIndex = static_cast<int>(chosen) + 1;
    answer.FileName = files.front().toStdString();
    if (save) {
        const TFileFilter* filter = nullptr;
        // An index outside the filter list leaves filter null, so only the request's DefaultExt
        // can complete the name.
        if (answer.FilterIndex >= 1 && answer.FilterIndex <= static_cast<int>(request.Filters.size()))
            filter = &request.Filters[answer.FilterIndex - 1];
        answer.FileName = CompleteSaveName(answer.FileName, filter, request.DefaultExt);
    }
    return answer;
}

std::optional<TFileAnswer> TQtPrompts::OpenFile(const TFileRequest& request) { return RunFileDialog(request, false); }

std::optional<TFileAnswer> TQtPrompts::SaveFile(const TFileRequest& request) { return RunFileDialog(request, true); }

bool TQtPrompts::Print(TPrintRequest& request) {
    std::unique_ptr<QPrinter> scratch;
    QPrinter* printer = nullptr;
    // With a TQtPrinter the dialog edits that printer's own device, so the choices stay on it;
    // otherwise a scratch printer holds them and is discarded on return, leaving only the request
    // updated.
    if (auto* qtPrinter = dynamic_cast<TQtPrinter*>(request.Printer))
        printer = &qtPrinter->Device();
    else
        printer = (scratch = std::make_unique<QPrinter>(QPrinter::HighResolution)).get();

    // What the dialog is loaded with goes into the printer; a cancelled
    // dialog puts the printer's own settings back.
    const int oldCopies = printer->copyCount();
    const bool oldCollate = printer->collateCopies();
    const auto oldRange = printer->printRange();
    const int oldFrom = printer->fromPage();
    const int oldTo = printer->toPage();
    const QString oldOutputFile = printer->outputFileName();

    // Normalises the range; MinPage 0, MaxPage 5, FromPage 7, ToPage 2 gives 1..5, from 5, to 5.
    const int minPage = std::max(1, request.MinPage);
    const int maxPage = std::max(minPage, request.MaxPage);
    const int from = std::clamp(request.FromPage, minPage, maxPage);
    const int to = std::clamp(request.ToPage, from, maxPage);
    // The copy count starts at 1 or more, whatever the request holds.
    printer->setCopyCount(std::max(1, request.Copies));
    printer->setCollateCopies(request.Collate);
    // A printer writing a file shows the offered file as its destination.
    if (printer->outputFormat() == QPrinter::PdfFormat && !request.OutputFileName.empty())
        printer->setOutputFileName(QFile::decodeName(QByteArray::fromStdString(request.OutputFileName)));

    QPrintDialog dialog(printer, parent_);
    // The dialog offers printing to a file, a page range, collation and the page size.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(minPage, maxPage);
    dialog.setFromTo(from, to);
    dialog.setPrintRange(request.PageRange ? QAbstractPrintDialog::PageRange : QAbstractPrintDialog::AllPages);
    // Only the copies, collation, range, pages and output file saved above are put back.
    if (dialog.exec() != QDialog::Accepted) {
        printer->setCopyCount(oldCopies);
        printer->setCollateCopies(oldCollate);
        printer->setPrintRange(oldRange);
        printer->setFromTo(oldFrom, oldTo);
        // (An empty name would turn the printer back into a device printer.)
        if (!oldOutputFile.isEmpty()) printer->setOutputFileName(oldOutputFile);
        return false;
    }
    request.PageRange = dialog.printRange() == QAbstractPrintDialog::PageRange;
    // Dialog pages are clamped again, so the reported range never leaves minPage..maxPage and
    // never ends before it starts.
    if (request.PageRange) {
        request.FromPage = std::clamp(dialog.fromPage(), minPage, maxPage);
        request.ToPage = std::clamp(dialog.toPage(), request.FromPage, maxPage);
    } else {
        // All pages are reported as the whole allowed span.
        request.FromPage = minPage;
        request.ToPage = maxPage;
    }
    request.Copies = std::max(1, printer->copyCount());
    request.Collate = printer->collateCopies();
    // Empty when printing to a device; otherwise the name is given back in the local file-name
    // encoding, as ToQtFileName reads it.
    request.OutputFileName = printer->outputFormat() == QPrinter::PdfFormat
                                 ? QFile::encodeName(printer->outputFileName()).toStdString()
                                 : std::string();
    // The toolkit's dialog accepts a file to print to that exists only
    // after its own question "already exists ... overwrite?" was answered
    // yes.
    request.ReplaceAsked = !request.OutputFileName.empty() && QFileInfo::exists(printer->outputFileName());
    return true;
}

// The dialog works in points, not the canvas's pixels; a size below 1 is shown as 1.
QFont DialogFont(const TCanvasFont& font) {
    QFont q(QString::fromStdString(font.Name));
    q.setPointSize(std::max(1, font.Size()));
    q.setBold((font.Style & fsBold) != 0);
    q.setItalic((font.Style & fsItalic) != 0);
    q.setUnderline((font.Style & fsUnderline) != 0);
    q.setStrikeOut((font.Style & TCanvasFont::StrikeOut) != 0);
    return q;
}

void TakeDialogFont(const QFont& chosen, TCanvasFont& font) {
    font.Name = chosen.family().toStdString();
    // A font set by pixel size reports pointSizeF as -1, so its pixels are converted at the canvas
    // font's resolution: 40 px at 300 per inch gives 9.6, stored as 10 points. The max(1, …) keeps
    // a zero resolution from dividing by zero.
    const double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF()
                                                  : chosen.pixelSize() * 72.0 / std::max(1, font.PixelsPerInch);
    font.SetSize(std::max(1, static_cast<std::int32_t>(std::lround(points))));
    // The style is rebuilt from the four flags, so any other bits in font.Style are cleared.
    TFontStyles style = 0;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= TCanvasFont::StrikeOut;
    font.Style = style;
}

bool TQtPrompts::Font(TCanvasFont& font) {
    QFontDialog dialog(DialogFont(font), parent_);
    // On cancel the font is left untouched; Colour below behaves the same way.
    if (dialog.exec() != QDialog::Accepted) return false;
    TakeDialogFont(dialog.selectedFont(), font);
    return true;
}

bool TQtPrompts::Colour(TColor& colour) {
    QColorDialog dialog(ToQColor(colour), parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    colour = FromQColor(dialog.selectedColor());
    return true;
}

bool TQtPrompts::PageSetup(TPageSetupRequest& request) {
    // All request values are in thousandths of this unit, so 210000 means 210 mm here.
    const QPageLayout::Unit unit = request.InchUnits ? QPageLayout::Inch : QPageLayout::Millimeter;
    const QPageSize::Unit sizeUnit = request.InchUnits ? QPageSize::Inch : QPageSize::Millimeter;

    QPrinter scratch(QPrinter::HighResolution);
    // The paper as a sheet standing upright; the orientation lays it down.
    const double a = FromThousandths(request.PaperWidth);
    const double b = FromThousandths(request.PaperHeight);
    // With a zero or negative dimension the scratch printer keeps its default paper. FuzzyMatch
    // lets a size close to a standard paper be taken as that paper.
    if (a > 0 && b > 0)
        scratch.setPageSize(QPageSize(QSizeF(std::min(a, b), std::max(a, b)), sizeUnit, QString(),
                                      QPageSize::FuzzyMatch));
    scratch.setPageOrientation(request.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QMarginsF margins(FromThousandths(request.MarginLeft), FromThousandths(request.MarginTop),
                            FromThousandths(request.MarginRight), FromThousandths(request.MarginBottom));
    scratch.setPageMargins(margins, unit);

    QPageSetupDialog dialog(&scratch, parent_);
    if (request.DisablePaper) DisableChildren(dialog, {"pageSizeCombo", "pageWidth", "pageHeight", "paperSource"});
    if (request.DisableOrientation)
        DisableChildren(dialog, {"portrait", "landscape", "reverseLandscape", "reversePortrait"});
    if (request.DisableMargins) DisableChildren(dialog, {"topMargin", "leftMargin", "rightMargin", "bottomMargin"});
    if (dialog.exec() != QDialog::Accepted) return false;

    QPageLayout layout = scratch.pageLayout();
    layout.setUnits(unit);
    request.Landscape = layout.orientation() == QPageLayout::Landscape;
    // In landscape, A4 in millimetres comes back as width 297000 and height 210000.
    const QRectF sheet = layout.fullRect();  // in the chosen orientation
    request.PaperWidth = ToThousandths(sheet.width());
    request.PaperHeight = ToThousandths(sheet.height());
    // Disabled margins keep the request's own values.
    if (!request.DisableMargins) {
        const QMarginsF chosen = layout.margins();
        request.MarginLeft = ToThousandths(chosen.left());
        request.MarginTop = ToThousandths(chosen.top());
        request.MarginRight = ToThousandths(chosen.right());
        request.MarginBottom = ToThousandths(chosen.bottom());
    }
    // The device's minimum margins are reported on every accepted dialog.
    const QMarginsF minimum = layout.minimumMargins();
    request.MinMarginLeft = ToThousandths(minimum.left());
    request.MinMarginTop = ToThousandths(minimum.top());
    request.MinMarginRight = ToThousandths(minimum.right());
    request.MinMarginBottom = ToThousandths(minimum.bottom());
    return true;
}

int TQtPrompts::Exec(QDialog& dialog, const std::string& name) {
    (void)name;
    const int result = dialog.exec();
    // Qt's reject() ends with 0; callers count Cancel as 2.
    return result == QDialog::Rejected ? 2 : result;
}

}  // namespace mivo
