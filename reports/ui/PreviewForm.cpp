/*
 * Implements the report preview window: a dialog around one print preview, with a tool bar of
 * commands, a zoom box, a page status bar and a progress bar. Every tool-bar action, zoom-box
 * choice and zoom-timer tick runs through Guarded, and most commands start with a Busy check and
 * end by calling UpdateStatus. UpdateStatus picks the progress mode by precedence (building, then
 * printing, then formatting, else idle) and enables the commands to match. BuildShowingProgress
 * sets building_, buildCancelled_ and formatClock_, which the progress callbacks read to decide
 * when to show the hidden window and whether the build should stop. Keys reach HandleKey through
 * an application-wide event filter that keeps only presses aimed at this window, and printing and
 * saving remember the last file names, filter and per-model PDF output.
 */
#include "reports/ui/PreviewForm.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "model/RunTime.h"
#include "model/SafeFile.h"
#include "model/Utils.h"
#include "platform/EmfWriter.h"
#include "platform/ErrorDisplay.h"
#include "platform/Help.h"
#include "platform/QtBitmap.h"
#include "reports/MivoRpt.h"
#include "reports/Measures.h"

namespace mivo {

namespace {

// The percentages of the zoom box's first seven items, in item order: index i of the box selects
// ZoomPercents[i], and the items after them are the page-width, page-height and whole-page choices
// at indices 7 to 9.
constexpr std::array<int, 7> ZoomPercents = {200, 175, 150, 125, 100, 75, 50};
// Default extensions by save filter, in the order of SaveFilter: filter index 1 (text) takes
// element 0, up to index 4 (bitmap), which takes element 3.
constexpr std::array<const char*, 4> SaveExtensions = {".txt", ".tab", ".emf", ".bmp"};
// Pending window messages are let through at most this often while
// formatting reports progress.
constexpr qint64 PumpIntervalMs = 25;

// The keys HandleKey uses for paging and scrolling; while a job runs they are swallowed, so they
// neither page the preview nor reach a child widget.
bool IsPagingOrScrollKey(int key) {
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: return true;
        default: return false;
    }
}

// The zoom typed into the zoom box: its text without "%" as an integer;
// nothing for text that is not one. Integers beyond 64 bits stand for the
// largest of their sign.
std::optional<std::int64_t> ParseZoom(const QString& text) {
    QString digits = text;
    digits.remove('%');
    const std::string s = digits.trimmed().toStdString();
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars accepts a leading minus but not a plus, so a plus is skipped here: "+150%" gives
    // 150. A lone "+" leaves an empty range, which from_chars rejects with invalid_argument.
    if (*first == '+') ++first;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Trailing text such as "150x" fails here; "abc" fails too, since from_chars then stops at the
    // start.
    if (end != last) return std::nullopt;
    // An out-of-range number still consumes all its digits, so it gets this far:
    // "-99999999999999999999" yields the int64 minimum.
    if (error == std::errc::result_out_of_range)
        return s.front() == '-' ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    // Catches the remaining failures, such as the lone "+", whose end equals last.
    if (error != std::errc()) return std::nullopt;
    return value;
}

// The image encoded as PNG in memory; an empty string when encoding fails.
std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The file of the model window whose reports are shown; empty without one.
std::string ActiveModelFileName() {
    // Without a report host, or with no active model window, the name is empty, which
    // PdfFileNameBeside turns into "report.pdf".
    const TReportHost* host = GetReportHost();
    return host && host->HasActiveModelWindow() ? host->ActiveFileName() : std::string();
}

}  // namespace

// A model "work/plant.mdl" gives the current folder joined with "work/plant.pdf"; lexically_normal
// drops "." and ".." steps. When absolute() fails, the relative name is normalised instead, so
// that failure does not throw.
std::string PdfFileNameBeside(const std::string& modelFileName) {
    std::filesystem::path name(modelFileName.empty() ? std::string("report") : modelFileName);
    name.replace_extension(".pdf");
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    return (error ? name : absolute).lexically_normal().string();
}

// Builds the tool bar, preview, progress bar and status bar from top to bottom, with only the
// preview stretching. All the action pointers must exist before the closing UpdateStatus, which
// enables them.
TPreviewForm::TPreviewForm(TPrompts& prompts, TClipboard& clipboard, TPrinter* printer, QWidget* parent,
                           TFontSource* fonts)
    : QDialog(parent), prompts_(prompts), clipboard_(clipboard), pageSetup_(prompts) {
    setObjectName("PreviewForm");
    setWindowTitle(tr("Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(Qt::WindowMaximized);
    setModal(true);
    // F1 in the window asks the help service for the window's topic.
    setProperty(HelpContextProperty, HelpContext);

    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    printAct_ = AddAction("&Print", "Print...", -1, &TPreviewForm::PrintBtnClick);
    printAct_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    pageSetupAct_ = AddAction("Pa&ge setup", "Page setup...", -1, &TPreviewForm::PageSetupBtnClick);
    toolBar_->addSeparator();
    prevAct_ = AddAction("Pre&vious", "Previous page", QStyle::SP_ArrowBack, &TPreviewForm::PrevBtnClick);
    nextAct_ = AddAction("&Next", "Next page", QStyle::SP_ArrowForward, &TPreviewForm::NextBtnClick);
    toolBar_->addSeparator();
    BuildZoomBox();
    toolBar_->addSeparator();
    saveAct_ = AddAction("&Save", "Save report...", QStyle::SP_DialogSaveButton, &TPreviewForm::SaveBtnClick);
    saveAct_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    copyAct_ = AddAction("&Copy", "Copy", -1, &TPreviewForm::CopyBtnClick);
    toolBar_->addSeparator();
    closeAct_ = AddAction("C&lose", "Close this preview", QStyle::SP_DialogCloseButton, &TPreviewForm::CloseBtnClick);
    cancelAct_ = AddAction("C&ancel", "Cancel", QStyle::SP_BrowserStop, &TPreviewForm::CancelBtnClick);
    // Cancel stays hidden until SetProgressMode shows it in place of Close.
    cancelAct_->setVisible(false);

    preview_ = new TPrintPreview(printer, this, fonts);
    preview_->setObjectName("Preview");
    // The preview's callbacks drive the progress bar; the end of a job brings back the idle layout
    // through UpdateStatus.
    preview_->OnPrintPage = [this](int printed, int total, int, int) { PrintProgress(printed, total); };
    preview_->OnFormatProgress = [this](TFormatter&, int, int, int done, int total) { FormatProgress(done, total); };
    preview_->OnJobEnded = [this] { UpdateStatus(); };

    progressMsg_ = new QStatusBar(this);
    progressMsg_->setObjectName("ProgressMsg");
    progressMsg_->setSizeGripEnabled(false);
    progressPanel_ = new QLabel(progressMsg_);
    progressPanel_->setAlignment(Qt::AlignCenter);
    progressBar_ = new QProgressBar(progressMsg_);
    progressBar_->setRange(0, 100);
    progressMsg_->addWidget(progressPanel_, 1);
    progressMsg_->addWidget(progressBar_, 1);
    // The progress bar shows only while the mode is not idle.
    progressMsg_->setVisible(false);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar");
    statusBar_->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(statusBar_);
    statusPanel_->setAlignment(Qt::AlignCenter);
    statusBar_->addWidget(statusPanel_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(preview_, 1);
    layout->addWidget(progressMsg_);
    layout->addWidget(statusBar_);

    zoomTimer_ = new QTimer(this);
    zoomTimer_->setSingleShot(true);
    // A single-shot 10 ms timer: each restart pushes back the moment ZoomTimerTimer writes the
    // zoom in effect into the box.
    zoomTimer_->setInterval(10);
    connect(zoomTimer_, &QTimer::timeout, this, [this] { Guarded([&] { ZoomTimerTimer(); }); });

    textDim_ = new TTextDimForm(this);

    // Margins in hundredths of a millimetre: 20, 15, 10 and 10 mm.
    pageSetup_.Options = poDefaultMinMargins;
    pageSetup_.Measurements = TPSMeasurements::pmMillimeters;
    pageSetup_.Printer = printer;
    pageSetup_.Margin.Left = 2000;
    pageSetup_.Margin.Top = 1500;
    // Passes the margins to the preview in millimetres (2000 becomes 20.0), the same scale
    // PageSetupBtnClick converts back from.
    preview_->SetMargins(pageSetup_.Margin.Left / 100.0, pageSetup_.Margin.Top / 100.0,
                         pageSetup_.Margin.Right / 100.0, pageSetup_.Margin.Bottom / 100.0);

    // The window sees keys before its children.
    qApp->installEventFilter(this);
    // Sets the page panel and the idle states of every command.
    UpdateStatus();
}

// The filter sits on the application object, which outlives the window, so it is removed here;
// otherwise the application would go on calling the filter of a destroyed window.
TPreviewForm::~TPreviewForm() { qApp->removeEventFilter(this); }

// Creates a tool-bar action with a translated caption and hint. An `icon` of -1 means no icon; any
// other value is taken as a QStyle standard pixmap. The command runs through Guarded when the
// action triggers.
QAction* TPreviewForm::AddAction(const char* text, const char* hint, int icon, void (TPreviewForm::*command)()) {
    auto* action = new QAction(tr(text), this);
    // The button shows the caption with its letter, which its Alt key
    // presses.
    action->setIconText(tr(text));
    action->setToolTip(tr(hint));
    action->setStatusTip(tr(hint));
    if (icon >= 0) action->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    connect(action, &QAction::triggered, this, [this, command] { Guarded([&] { (this->*command)(); }); });
    toolBar_->addAction(action);
    // Tool bars keep their buttons out of the Tab order; these are the
    // window's commands and take the focus like any button.
    if (QWidget* button = toolBar_->widgetForAction(action)) button->setFocusPolicy(Qt::TabFocus);
    return action;
}

// Item indices here must match ZoomPageWidthItem, ZoomPageHeightItem, ZoomWholePageItem and
// ZoomItemCount in the header: seven percentages, then the three fitted zooms.
void TPreviewForm::BuildZoomBox() {
    zoomBox_ = new QComboBox(toolBar_);
    zoomBox_->setObjectName("ZoomBox");
    zoomBox_->setEditable(true);
    // NoInsert keeps typed zooms out of the item list; ZoomBoxExit reads them from the edit text
    // instead.
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    zoomBox_->setToolTip(tr("Zoom"));
    for (int percent : ZoomPercents) zoomBox_->addItem(QString::number(percent) + "%");
    zoomBox_->addItem(tr("Page width"));
    zoomBox_->addItem(tr("Page height"));
    zoomBox_->addItem(tr("Whole page"));
    zoomBox_->setMaxVisibleItems(ZoomItemCount);
    // No item is current; the edit text stands until FormShow writes the real zoom when the window
    // shows.
    zoomBox_->setCurrentIndex(-1);
    zoomBox_->setEditText("25%");
    zoomBox_->setMinimumContentsLength(11);
    // activated fires on the user's choice of an item, not when the code sets the index or text.
    connect(zoomBox_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { Guarded([&] { ZoomBoxSelect(index); }); });
    zoomAct_ = toolBar_->addWidget(zoomBox_);
}

// Any exception from the preview is turned into null, so Save and Copy do nothing when there is no
// page.
const TPageMetafile* TPreviewForm::CurrentPageMetafile() const {
    try {
        return preview_->CurrentMetafile();
    } catch (...) {
        return nullptr;
    }
}

// --- status -------------------------------------------------------------------------------

void TPreviewForm::UpdateStatus() {
    // The panel reads, for example, "Page 3/12". The mode goes by precedence: a build outranks
    // printing, and printing outranks formatting.
    statusPanel_->setText(
        QString::fromStdString(Format("Page %d/%d", preview_->CurrentPage(), preview_->PageCount())));
    SetProgressMode(building_              ? pmBuilding
                    : preview_->Printing()   ? pmPrinting
                    : preview_->Formatting() ? pmFormatting
                                             : pmIdle);
}

// Applies one mode to every control. Any mode other than idle shows the progress bar and shows
// Cancel in place of Close, and it disables the other commands.
void TPreviewForm::SetProgressMode(int mode) {
    progressMode_ = mode;
    const bool idle = mode == pmIdle;
    progressMsg_->setVisible(!idle);
    closeAct_->setVisible(idle);
    cancelAct_->setVisible(!idle);
    // Close is enabled for idle and printing (values below pmFormatting), though it is visible
    // only when idle.
    closeAct_->setEnabled(mode < pmFormatting);
    // While a job runs only Cancel (and Escape) act.
    const int pages = preview_->PageCount();
    const int current = preview_->CurrentPage();
    // Printing needs a printer and at least one page. Previous and Next follow the current page,
    // so on page 1 of 1 both are off.
    printAct_->setEnabled(idle && HasPrinter() && pages > 0);
    pageSetupAct_->setEnabled(idle);
    prevAct_->setEnabled(idle && current > 1);
    nextAct_->setEnabled(idle && current < pages);
    saveAct_->setEnabled(idle && pages > 0);
    copyAct_->setEnabled(idle);
    zoomBox_->setEnabled(idle);
}

// Example: with force false and calls at 0, 10, 20 and 30 ms, messages are let through at 0 and 30
// ms only. An invalid clock, as set when a new progress phase starts, lets the first call through.
void TPreviewForm::PumpMessages(bool force) {
    if (!force && pumpClock_.isValid() && pumpClock_.elapsed() < PumpIntervalMs) return;
    // repaint() paints at once, so the bar moves even before any queued paint event is handled.
    if (isVisible()) progressMsg_->repaint();
    QCoreApplication::processEvents();
    pumpClock_.start();
}

// Each printed page forces a pump, so the bar and Cancel stay live between pages however fast the
// pages come.
void TPreviewForm::PrintProgress(int printed, int total) {
    SetProgressMode(pmPrinting);
    progressPanel_->setText(QString::fromStdString(Format("Printing page %d from %d", printed, total)));
    // A maximum of at least 1 keeps the bar's range from being 0..0, which Qt draws as a busy
    // indicator.
    progressBar_->setMaximum(std::max(total, 1));
    progressBar_->setValue(printed);
    PumpMessages(true);
}

// Returns at once outside BuildShowingProgress (the clock is invalid), when the window is already
// shown, or before the delay has passed. With the 1000 ms default, the window appears at the first
// progress call after one second.
void TPreviewForm::ShowProgressWhenLong() {
    if (!formatClock_.isValid() || isVisible() || formatClock_.elapsed() < progressDelayMs_) return;
    showingProgress_ = true;
    // The pointer over the window is an arrow, for Cancel, whatever
    // hourglass the command shows.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    show();
    // show() runs FormShow and UpdateStatus; resetting the mode afterwards makes the caller's
    // check redo the progress layout, the caption and the pump-clock reset.
    progressMode_ = pmIdle;
}

// Shows build progress on a fixed 1000-step scale, so 64-bit counts fit the bar's int range.
void TPreviewForm::BuildProgress(std::int64_t done, std::int64_t total) {
    ShowProgressWhenLong();
    if (progressMode_ != pmBuilding) {
        SetProgressMode(pmBuilding);
        progressPanel_->setText(tr("Building"));
        pumpClock_.invalidate();
    }
    constexpr int Steps = 1000;
    progressBar_->setMaximum(Steps);
    // Example: done 3 of total 8 gives 3*1000/8 = 375. A done above total counts as total, a
    // negative done counts as 0, and a total of 0 or less shows 0.
    progressBar_->setValue(total > 0 ? static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * Steps / total) : 0);
    // Hidden, the window lets nothing through: the model being read stays
    // as it is. Shown, it is modal, and only its Cancel and Escape act.
    if (isVisible()) PumpMessages(false);
}

// Unlike building, formatting pumps messages whether or not the window is shown yet.
void TPreviewForm::FormatProgress(int linesDone, int totalLines) {
    // A formatting before the window is shown shows it once it runs long.
    ShowProgressWhenLong();
    if (progressMode_ != pmFormatting) {
        SetProgressMode(pmFormatting);
        progressPanel_->setText(tr("Formatting"));
        pumpClock_.invalidate();
    }
    progressBar_->setMaximum(std::max(totalLines, 1));
    // The value is held between 0 and the bar's maximum, so a count past the total shows a full
    // bar.
    progressBar_->setValue(std::clamp(linesDone, 0, std::max(totalLines, 1)));
    PumpMessages(false);
}

// Wraps the ready report as a build that ignores its progress, so one path handles both cases; the
// lambda moves the report out on its single call.
bool TPreviewForm::FormatShowingProgress(std::unique_ptr<TReport> report) {
    return BuildShowingProgress([&report](TBuildProgress&) { return std::move(report); });
}

namespace {

// The building's progress as the preview window shows it.
class TWindowBuildProgress final : public TBuildProgress {
public:
    // Holds a reference to the form's buildCancelled_, so a Cancel clicked during a pump is seen
    // at the build's next Cancelled() check.
    TWindowBuildProgress(TPreviewForm& form, const bool& cancelled) : form_(form), cancelled_(cancelled) {}
    void Progress(std::int64_t done, std::int64_t total) override { form_.BuildProgress(done, total); }
    bool Cancelled() const override { return cancelled_; }

private:
    TPreviewForm& form_;
    const bool& cancelled_;
};

}  // namespace

bool TPreviewForm::BuildShowingProgress(const TReportViewer::TReportBuild& build) {
    // The clock starts before the build, so the progress delay counts from the build's start.
    formatClock_.start();
    // When the function leaves, this resets the flags and the clock, hides a window that was shown
    // for progress, restores its cursor and brings back the idle layout.
    TGuardedOnExit ended([this] {
        building_ = false;
        formatClock_.invalidate();
        if (showingProgress_) {
            hide();
            QGuiApplication::restoreOverrideCursor();
        }
        showingProgress_ = false;
        UpdateStatus();
    });
    building_ = true;
    buildCancelled_ = false;
    TWindowBuildProgress progress(*this, buildCancelled_);
    std::unique_ptr<TReport> report = build(progress);
    // Cleared before formatting, so that Busy and UpdateStatus follow the preview's own job from
    // here on and Cancel goes to the preview.
    building_ = false;
    if (!report) return false;
    try {
        preview_->AddReport(std::move(report));
    } catch (...) {
        // The preview is cleared only when no job of it still runs; the error then passes on.
        if (!preview_->Busy()) preview_->Clear();
        throw;
    }
    // A cancelled report leaves nothing behind: its pages so far go with it.
    if (!preview_->Aborted()) return true;
    preview_->Clear();
    return false;
}

// --- showing and closing --------------------------------------------------------------

void TPreviewForm::FormShow() {
    // Each showing starts at page width; ZoomTimerTimer writes the resulting percentage into the
    // box at once rather than after the timer.
    preview_->ZoomPageWidth();
    UpdateStatus();
    ZoomTimerTimer();
}

void TPreviewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activating the layout gives the preview its final size before FormShow fits the page width
    // to it.
    if (layout()) layout()->activate();
    Guarded([&] { FormShow(); });
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
    // A close from the title bar is refused while Busy; done() refuses accept and reject the same
    // way.
    if (Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TPreviewForm::done(int result) {
    // The running job uses the pages and reports the window's owner clears
    // once it closes.
    if (Busy()) return;
    QDialog::done(result);
}

void TPreviewForm::CloseBtnClick() {
    if (Busy()) return;
    // reject() goes through done(), which checks Busy again.
    reject();
}

void TPreviewForm::CancelBtnClick() {
    // A build stops at its next step; a job of the preview at its next page
    // or box.
    if (building_) {
        buildCancelled_ = true;
        return;
    }
    preview_->Cancel();
}

// --- zoom ------------------------------------------------------------------------------------

void TPreviewForm::ZoomBoxSelect(int index) {
    if (Busy()) return;
    TGuardedOnExit idle([this] { UpdateStatus(); });
    // Indices 0 to 6 set a fixed percentage and 7 to 9 fit the page; any other index changes
    // nothing. In every case the timer then writes the zoom in effect, so "Page width" gives way
    // to a percentage.
    if (index >= 0 && index < static_cast<int>(ZoomPercents.size()))
        preview_->SetZoom(ZoomPercents[static_cast<std::size_t>(index)]);
    else if (index == ZoomPageWidthItem)
        preview_->ZoomPageWidth();
    else if (index == ZoomPageHeightItem)
        preview_->ZoomPageHeight();
    else if (index == ZoomWholePageItem)
        preview_->ZoomWholePage();
    zoomTimer_->start();
}

void TPreviewForm::ZoomBoxExit() {
    if (Busy()) return;
    TGuardedOnExit idle([this] { UpdateStatus(); });
    // Text that is not an integer leaves the zoom as it was, and the timer writes that zoom back
    // over the typed text; "150 %" sets 150.
    if (const auto zoom = ParseZoom(zoomBox_->currentText())) preview_->SetZoom(*zoom);
    zoomTimer_->start();
}

void TPreviewForm::ZoomTimerTimer() {
    // Stopping matters when this is called directly, so that a pending tick does not write the box
    // a second time.
    zoomTimer_->stop();
    zoomBox_->setEditText(QString::number(preview_->Zoom()) + "%");
}

// --- paging and keys ----------------------------------------------------------------------

void TPreviewForm::PrevBtnClick() {
    if (Busy()) return;
    TGuardedOnExit idle([this] { UpdateStatus(); });
    preview_->PrevPage();
}

void TPreviewForm::NextBtnClick() {
    if (Busy()) return;
    TGuardedOnExit idle([this] { UpdateStatus(); });
    preview_->NextPage();
}

bool TPreviewForm::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    if (Busy()) {
        // Only Escape acts; paging and scrolling wait for the job.
        if (key == Qt::Key_Escape) {
            CancelBtnClick();
            return true;
        }
        // Paging and scroll keys are consumed while busy, so neither the preview nor a focused
        // child acts on them; all other keys pass on.
        return IsPagingOrScrollKey(key);
    }
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
        case Qt::Key_PageUp: {
            TGuardedOnExit idle([this] { UpdateStatus(); });
            // With Shift, the first page number goes one down (Page Up) or one up (Page Down)
            // while the page shown stays.
            if (ctrl)
                preview_->GoToPage(1);
            else if (shift)
                preview_->SetFirstPageNumber(CheckedSub(preview_->FirstPageNumber(), std::int32_t{1}));
            else
                preview_->PrevPage();
            return true;
        }
        case Qt::Key_PageDown: {
            TGuardedOnExit idle([this] { UpdateStatus(); });
            if (ctrl)
                preview_->GoToPage(preview_->PageCount());
            else if (shift)
                preview_->SetFirstPageNumber(CheckedAdd(preview_->FirstPageNumber(), std::int32_t{1}));
            else
                preview_->NextPage();
            return true;
        }
        case Qt::Key_Down: preview_->ScrollDown(); return true;
        case Qt::Key_Up: preview_->ScrollUp(); return true;
        case Qt::Key_Right: preview_->ScrollRight(); return true;
        case Qt::Key_Left: preview_->ScrollLeft(); return true;
        case Qt::Key_Escape:
            // With Cancel hidden there is no job to cancel, so Escape is not consumed and goes on
            // as usual.
            if (!cancelAct_->isVisible()) return false;
            CancelBtnClick();
            UpdateStatus();
            return true;
        default: return false;
    }
}

// The filter sees the events of every object in the application, so it acts only on key presses
// aimed at this window or one of its children while the window is shown.
bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget)) && isVisible()) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            bool consumed = false;
            Guarded([&] {
                const bool inZoomBox = widget == zoomBox_ || widget == zoomBox_->lineEdit();
                if (inZoomBox && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
                    // Enter takes the typed zoom and moves on.
                    consumed = true;
                    zoomBox_->hidePopup();
                    ZoomBoxExit();
                    // Moving the focus on also takes it from the line edit, which calls
                    // ZoomBoxExit once more with the same text.
                    focusNextChild();
                } else {
                    consumed = HandleKey(key.key(), key.modifiers());
                }
            });
            if (consumed) return true;
        }
    } else if (type == QEvent::FocusOut && watched == zoomBox_->lineEdit()) {
        // Opening the drop-down list takes the focus with PopupFocusReason without leaving the
        // box, so it does not count as finishing the typed zoom.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) Guarded([&] { ZoomBoxExit(); });
    }
    return QDialog::eventFilter(watched, event);
}

// --- printing and page setup --------------------------------------------------------------

void TPreviewForm::PrintBtnClick() {
    if (Busy() || !HasPrinter()) return;
    TGuardedOnExit idle([this] { UpdateStatus(); });
    TPrintPreview& preview = *preview_;
    const int pages = preview.PageCount();
    TPrintRequest request;
    request.Printer = preview.Printer();
    // The dialog offers all pages, and at least page 1 even for an empty preview.
    request.MinPage = 1;
    request.MaxPage = std::max(pages, 1);
    request.FromPage = 1;
    request.ToPage = std::max(pages, 1);
    request.Copies = preview.Copies();
    request.Collate = preview.Collate();
    TPrinter& printer = *preview.Printer();
    // Only a printer that prints to a file gets an offered PDF name; OfferedPdfFileName chooses
    // it.
    if (printer.PrintsToFile()) request.OutputFileName = OfferedPdfFileName();
    // A cancelled dialog prints nothing and says nothing.
    if (!prompts_.Print(request)) return;
    // A job to a file: a name typed without extension gets ".pdf", and an
    // existing file is replaced only when the user says so, once (and only
    // once the job has ended well, which the printer sees to).
    if (!request.OutputFileName.empty()) {
        const std::string fileName = DefaultExt(request.OutputFileName, ".pdf");
        // The chosen name is remembered for the active model file even if the replace question
        // below is then declined.
        pdfFileName_ = fileName;
        pdfModelFileName_ = ActiveModelFileName();
        // The dialog's own replace question counts only when extension defaulting left the name
        // unchanged: typing "out" gives "out.pdf", which is asked about here.
        const bool asked = request.ReplaceAsked && fileName == request.OutputFileName;
        if (!asked && !ConfirmReplace(fileName)) return;
        printer.SetOutputFileName(fileName);
    }
    // Copies below 1 become 1.
    preview.SetCopies(std::max(request.Copies, 1));
    preview.SetCollate(request.Collate);
    preview.CheckPrinter();
    UpdateStatus();
    // Without a page range, every page prints, whatever From and To hold.
    if (request.PageRange)
        preview.Print(request.FromPage, request.ToPage);
    else
        preview.Print(1, preview.PageCount());
    if (preview.Aborted()) ShowInformation(prompts_, "Printing aborted.");
}

void TPreviewForm::PageSetupBtnClick() {
    if (Busy()) return;
    TGuardedOnExit idle([this] { UpdateStatus(); });
    TPrintPreview& preview = *preview_;
    // `margin` refers into pageSetup_, so after Execute it holds the dialog's edited values, which
    // are used at the end.
    TRect& margin = pageSetup_.Margin;
    // Preview margins times 100 give the dialog's hundredths of a millimetre, rounded to the
    // nearest integer: 20.0 becomes 2000.
    margin.Left = RoundToInt32(preview.LeftMargin().Value * 100.0);
    margin.Top = RoundToInt32(preview.TopMargin().Value * 100.0);
    margin.Right = RoundToInt32(preview.RightMargin().Value * 100.0);
    margin.Bottom = RoundToInt32(preview.BottomMargin().Value * 100.0);

    // The orientation of the page shown (of the first report when no page
    // is shown; the printer's without reports). Without a printer the
    // dialog works on the A4 sheet the pages are laid out on.
    const TReport* report = preview.ReportOfPage(preview.CurrentPage());
    if (!report && preview.ReportCount() > 0) report = &preview.GetReport(0);
    bool landscape = false;
    if (report)
        landscape = report->PageOrientation == 1;
    else if (HasPrinter())
        landscape = preview.Printer()->Orientation() == TPrinterOrientation::Landscape;
    pageSetup_.Landscape = landscape;
    // The paper size is reset on each opening, and the paper choice is disabled when there is no
    // printer.
    pageSetup_.PaperSize = {};
    if (HasPrinter())
        pageSetup_.Options &= ~poDisablePaper;
    else
        pageSetup_.Options |= poDisablePaper;

    if (!pageSetup_.Execute()) return;
    // Orientation is written to every report, and only when the user changed it; PageOrientation 1
    // means landscape, 0 portrait.
    if (pageSetup_.Landscape != landscape) {
        for (int i = 0; i < preview.ReportCount(); ++i)
            preview.GetReport(i).PageOrientation = pageSetup_.Landscape ? 1 : 0;
    }
    preview.SetMargins(margin.Left / 100.0, margin.Top / 100.0, margin.Right / 100.0, margin.Bottom / 100.0);
}

// --- saving and copying --------------------------------------------------------------------

bool TPreviewForm::ConfirmReplace(const std::string& fileName) {
    std::error_code error;
    // A file that does not exist, or whose existence cannot be checked, needs no question.
    if (!std::filesystem::exists(fileName, error)) return true;
    // A file the process may not write to is refused with a warning rather than offered for
    // replacing; "\r" breaks the message line.
    if (::access(fileName.c_str(), W_OK) != 0) {
        ShowWarning(prompts_, Format("%s is read-only.\rTry again with a different file name.", fileName));
        return false;
    }
    return Confirm(prompts_, Format("%s already exists.\rDo you want to replace it?", fileName));
}

std::string TPreviewForm::OfferedPdfFileName() const {
    const std::string model = ActiveModelFileName();
    // Example: after printing to "a.pdf" for model M, printing again for M offers "a.pdf"; for
    // another model, it offers the name beside that model.
    if (!pdfFileName_.empty() && model == pdfModelFileName_) return pdfFileName_;
    return PdfFileNameBeside(model);
}

void TPreviewForm::SaveBitmap(const TPageMetafile& page, const std::string& fileName) {
    // The page's own device units at the zoom: width from the width.
    const double scale = preview_->Zoom() / 100.0;
    // Example: a page 800 units wide at 150% zoom gives a bitmap 1200 pixels wide; each side is at
    // least 1.
    const std::int32_t width = std::max(RoundToInt32(page.Width() * scale), std::int32_t{1});
    const std::int32_t height = std::max(RoundToInt32(page.Height() * scale), std::int32_t{1});
    SaveMetafileBitmap(page, width, height, fileName);
}

void TPreviewForm::SaveBtnClick() {
    if (Busy()) return;
    const TPageMetafile* page = CurrentPageMetafile();
    if (!page) return;
    TGuardedOnExit idle([this] { UpdateStatus(); });
    TFileRequest request;
    request.Title = "Save to File";
    request.Filters = ParseFileFilters(SaveFilter);
    request.FilterIndex = saveFilterIndex_;
    request.FileName = saveFileName_;
    const auto answer = prompts_.SaveFile(request);
    if (!answer) return;
    // A filter index outside 1 to 4 counts as the text filter.
    const int kind = answer->FilterIndex >= 1 && answer->FilterIndex <= 4 ? answer->FilterIndex : 1;
    saveFilterIndex_ = kind;
    // The name is kept as typed, before any extension is added, for the next dialog.
    saveFileName_ = answer->FileName;
    // The question is asked about the name actually written.
    const std::string fileName = DefaultExt(answer->FileName, SaveExtensions[static_cast<std::size_t>(kind - 1)]);
    if (!ConfirmReplace(fileName)) return;
    TTextDimForm& dims = *textDim_;
    // Only plain text asks for the text dimensions; tab-delimited output uses the dimensions the
    // form holds from its last use.
    if (kind == 1 && !dims.Execute(prompts_)) return;
    // A pipe that nobody reads is said so at once, instead of a window that
    // waits for a reader for good.
    const TPipeReaderHold reader(fileName);
    // Filter 1 writes plain text and 2 tab-delimited data, both of the whole preview; 3 writes an
    // enhanced metafile of the current page, and 4 a bitmap of it at the current zoom.
    switch (kind) {
        case 1:
            preview_->SaveAsText(fileName, dims.GetTextWidth(), dims.GetTextHeight(), TPrintPreview::tmText);
            break;
        case 2:
            preview_->SaveAsText(fileName, dims.GetTextWidth(), dims.GetTextHeight(), TPrintPreview::tmData);
            break;
        case 3: SaveEnhMetafile(*page, fileName, &preview_->Fonts()); break;
        default: SaveBitmap(*page, fileName); break;
    }
}

void TPreviewForm::CopyBtnClick() {
    if (Busy()) return;
    const TPageMetafile* page = CurrentPageMetafile();
    if (!page) return;
    // The metafile for programs that take one, and the page as the screen
    // shows it for the others.
    const std::int32_t width = std::max(preview_->ZoomedExtent(false), std::int32_t{1});
    const std::int32_t height = std::max(preview_->ZoomedExtent(true), std::int32_t{1});
    clipboard_.SetPicture(EnhMetafileBytes(*page, &preview_->Fonts()), PngBytes(RenderMetafile(*page, width, height)));
}

}  // namespace mivo
