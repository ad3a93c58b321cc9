#include "desktop/Help.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include "reports/ui/PreviewForm.h"

// The help pages are compiled into the program's library; a static library
// registers its resources only when asked.
static void InitHelpResources() { Q_INIT_RESOURCE(Mivo); }

namespace mivo {

void SetHelpContext(QObject& object, int context) { object.setProperty(HelpContextProperty, context); }

int HelpContextOf(const QObject* object) {
    if (object == nullptr) return 0;
    const QVariant value = object->property(HelpContextProperty);
    return value.isValid() ? value.toInt() : 0;
}

// The preview window carries its topic itself.
static_assert(HelpPreview == TPreviewForm::HelpContext);

namespace {

// The page of each context, by its file name under help/.
const std::map<int, const char*>& ContextPages() {
    static const std::map<int, const char*> pages{
        {HelpToolBar, "toolbar"},      {HelpChartMenu, "charts"},   {HelpFileNew, "file"},
        {HelpFileOpen, "file"},        {HelpFileClose, "file"},     {HelpFileSave, "file"},
        {HelpFileReport, "report"},    {HelpFileExit, "file"},      {HelpRuleEditor, "ruleeditor"},
        {HelpFourOptions, "charts"},   {HelpCopyChart, "charts"},   {HelpWindowMenu, "window"},
        {HelpPreview, "preview"},
    };
    return pages;
}

// The help window's size: its wish, within the available area.
constexpr QSize HelpWindowSize(640, 520);

// The area the help window opens in: the available part of the screen of
// the active window, else of the primary screen.
QRect AvailableArea() {
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The area of the overlap of two rectangles, 0 when they do not meet.
long long Overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

// The rectangle moved (not resized) as little as it takes to lie inside
// the area, as far as it fits.
QRect MovedInside(QRect rect, const QRect& area) {
    if (rect.right() > area.right()) rect.moveRight(area.right());
    if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
    if (rect.left() < area.left()) rect.moveLeft(area.left());
    if (rect.top() < area.top()) rect.moveTop(area.top());
    return rect;
}

// The frame window that a help window returns above when the modal
// window it was asked from closes: the one that owns that window, else the
// application's first visible top-level window.
QWindow* FrameWindowOf(const QWidget* asker) {
    if (asker != nullptr && asker->parentWidget() != nullptr) return asker->parentWidget()->window()->windowHandle();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowHandle() != nullptr && top != asker && !top->inherits("QTextBrowser"))
            return top->windowHandle();
    return nullptr;
}

}  // namespace

QRect HelpPlacement(const QRect& asker, const QSize& size, const QRect& area) {
    const int gap = 4;
    const QRect sides[] = {
        QRect(QPoint(asker.right() + 1 + gap, asker.top()), size),
        QRect(QPoint(asker.left() - gap - size.width(), asker.top()), size),
        QRect(QPoint(asker.left(), asker.bottom() + 1 + gap), size),
        QRect(QPoint(asker.left(), asker.top() - gap - size.height()), size),
    };
    for (const QRect& side : sides) {
        const QRect placed = MovedInside(side, area);
        if (area.contains(placed) && Overlap(placed, asker) == 0) return placed;
    }
    // No side has room for the whole window: narrowed (or lowered) to the
    // free room of a side, where that leaves it its least size; of those,
    // the largest.
    const int right = area.right() - asker.right() - gap;
    const int left = asker.left() - area.left() - gap;
    const int below = area.bottom() - asker.bottom() - gap;
    const int above = asker.top() - area.top() - gap;
    const QRect narrowed[] = {
        QRect(QPoint(asker.right() + 1 + gap, asker.top()), QSize(std::min(size.width(), right), size.height())),
        QRect(QPoint(asker.left() - gap - std::min(size.width(), left), asker.top()),
              QSize(std::min(size.width(), left), size.height())),
        QRect(QPoint(asker.left(), asker.bottom() + 1 + gap), QSize(size.width(), std::min(size.height(), below))),
        QRect(QPoint(asker.left(), asker.top() - gap - std::min(size.height(), above)),
              QSize(size.width(), std::min(size.height(), above))),
    };
    std::optional<QRect> best;
    for (const QRect& side : narrowed) {
        if (side.width() < MinimumHelpSize.width() || side.height() < MinimumHelpSize.height()) continue;
        const QRect placed = MovedInside(side, area);
        if (!area.contains(placed) || Overlap(placed, asker) != 0) continue;
        if (!best || Overlap(placed, area) > Overlap(*best, area)) best = placed;
    }
    if (best) return *best;
    // No room beside it: of the places along the sides and the corners of
    // the area, the one that covers the least of the window.
    std::vector<QRect> places;
    for (const QRect& side : sides) places.push_back(MovedInside(side, area));
    for (const QPoint& corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        QRect place(QPoint(), size);
        place.moveCenter(corner);
        places.push_back(MovedInside(place, area));
    }
    return *std::min_element(places.begin(), places.end(), [&asker](const QRect& a, const QRect& b) {
        return Overlap(a, asker) < Overlap(b, asker);
    });
}

std::string HelpPageFor(int context) {
    const auto found = ContextPages().find(context);
    if (found == ContextPages().end()) return HelpContentsPage;
    return std::string("qrc:/help/") + found->second + ".html";
}

std::vector<int> HelpContexts() {
    std::vector<int> contexts;
    for (const auto& entry : ContextPages()) contexts.push_back(entry.first);
    return contexts;
}

THtmlHelp::THtmlHelp() { InitHelpResources(); }
THtmlHelp::~THtmlHelp() = default;

namespace {

// The help window: a browser over the pages that, when it hides, gives
// the activation back to the window it was asked from.
class THelpWindow final : public QTextBrowser {
public:
    THelpWindow() {
        setWindowTitle(QStringLiteral("Mivo Help"));
        setOpenLinks(true);
        // Escape closes the help window, as it closes the program's dialogs;
        // the key goes to the help window alone.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, this, &QWidget::close);
        // Opens centred on the screen, no larger than its free area.
        const QRect area = AvailableArea();
        if (area.isValid()) {
            resize(HelpWindowSize.boundedTo(area.size() * 9 / 10));
            move(area.center() - rect().center());
        } else {
            resize(HelpWindowSize);
        }
    }

    // Asked from a modal window (a dialog, the preview), the help window
    // becomes that window's transient child: it stays above it and takes
    // input while the modal window stays open. Asked from elsewhere it is
    // a window of its own.
    void ShowOver(QWidget* asker) {
        if (asker_ != nullptr) asker_->window()->removeEventFilter(this);
        asker_ = asker;
        winId();  // the native window, whose transient parent is set
        QWindow* parent = asker != nullptr ? asker->window()->windowHandle() : nullptr;
        SetTransientParent(parent);
        if (asker != nullptr) {
            asker->window()->installEventFilter(this);
            // Beside the window it explains, so that both are seen: at its
            // own size, or narrower where that is what fits beside.
            const QRect area = AvailableArea();
            if (area.isValid()) {
                const QSize extra = frameGeometry().size() - size();
                const QSize wish = HelpWindowSize.boundedTo(area.size() * 9 / 10) + extra;
                const QRect frame = HelpPlacement(asker->window()->frameGeometry(), wish, area);
                resize(frame.size() - extra);
                move(frame.topLeft());
            }
        }
        show();
        raise();
        activateWindow();
    }

protected:
    // The modal window closed while the help is open: the help stays open
    // above the window now in front, the modal window that opened that one
    // (the report dialog that opened the settings, say), else the frame,
    // instead of dropping behind it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && asker_ != nullptr && watched == asker_->window() && isVisible()) {
            QWidget* closed = asker_->window();
            closed->removeEventFilter(this);
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && (modal == closed || !modal->isVisible() || modal == this)) modal = nullptr;
            QWindow* front = modal != nullptr ? modal->windowHandle() : FrameWindowOf(asker_);
            asker_ = nullptr;
            SetTransientParent(front);
            // That modal window closing in turn hands the help on again.
            asker_ = modal;
            if (modal != nullptr) modal->installEventFilter(this);
            show();
            raise();
        }
        return QTextBrowser::eventFilter(watched, event);
    }

    void hideEvent(QHideEvent* event) override {
        QTextBrowser::hideEvent(event);
        if (asker_ != nullptr && asker_->isVisible()) asker_->activateWindow();
    }

private:
    void SetTransientParent(QWindow* parent) {
        if (windowHandle()->transientParent() == parent) return;
        // A window's modal blocking is settled when it is shown.
        const QPoint place = pos();
        hide();
        windowHandle()->setTransientParent(parent);
        move(place);
    }

    QPointer<QWidget> asker_;
};

}  // namespace

void THtmlHelp::ShowPage(const std::string& url) {
    if (!browser_) browser_ = std::make_unique<THelpWindow>();
    browser_->setSource(QUrl(QString::fromStdString(url)));
    static_cast<THelpWindow&>(*browser_).ShowOver(QApplication::activeModalWidget());
}

void THtmlHelp::ShowContext(int context) { ShowPage(HelpPageFor(context)); }

void THtmlHelp::ShowContents() { ShowPage(HelpContentsPage); }

void THtmlHelp::ShowIndex(const std::string& keyword) {
    ShowPage(HelpIndexPage);
    if (!keyword.empty()) {
        // Put the first mention of the keyword in view and select it.
        browser_->moveCursor(QTextCursor::Start);
        browser_->find(QString::fromStdString(keyword));
    }
}

void THtmlHelp::CloseAll() {
    if (browser_) browser_->close();
}

int THelpKeyFilter::CurrentHelpContext() {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        if (const int context = HelpContextOf(menu->activeAction())) return context;
        return HelpContextOf(menu);
    }
    return HelpContextOf(QApplication::activeModalWidget());
}

bool THelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        const int context = CurrentHelpContext();
        // A modal window without a context of its own shows the contents,
        // which the frame's Help command would show were it not blocked.
        const bool modal = QApplication::activePopupWidget() == nullptr && QApplication::activeModalWidget() != nullptr;
        if (context != 0 || modal) {
            if (event->type() == QEvent::KeyPress) {
                if (context != 0)
                    help_.ShowContext(context);
                else
                    help_.ShowContents();
            }
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mivo
