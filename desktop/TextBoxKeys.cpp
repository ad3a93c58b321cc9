#include "desktop/TextBoxKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace mivo {

namespace {

bool IsEditableTextBox(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return false;
}

}  // namespace

bool TTextBoxKeys::IsTextBoxKey(const QWidget* widget, const QKeyEvent& key) {
    const bool ctrlDel = key.key() == Qt::Key_Delete && key.modifiers() == Qt::ControlModifier;
    return ctrlDel && IsEditableTextBox(widget);
}

bool TTextBoxKeys::IsCommandKey(const QWidget* widget, const QKeyEvent& key) {
    const bool ctrlIns = key.key() == Qt::Key_Insert && key.modifiers() == Qt::ControlModifier;
    return ctrlIns && IsEditableTextBox(widget);
}

bool TTextBoxKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    const auto& key = *static_cast<QKeyEvent*>(event);
    // Accepting the override hands the key to the box as a key press
    // instead of to a shortcut; refusing it (and keeping it from the box)
    // lets the shortcut run.
    if (IsTextBoxKey(widget, key)) {
        event->accept();
    } else if (IsCommandKey(widget, key)) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mivo
