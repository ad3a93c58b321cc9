#include "desktop/Mnemonics.h"

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QVariant>

namespace mivo {

namespace {

// The position of the "&" that marks the mnemonic, -1 for none.
qsizetype MnemonicMark(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return i;
        ++i;  // "&&" is a literal "&"
    }
    return -1;
}

// One caption that may carry a mnemonic: how to read and write it. The
// control's own caption is kept in a property, so that a later refresh
// moves from it and not from a letter moved before.
struct TCaption {
    std::function<QString()> Get;
    std::function<void(const QString&)> Set;
    QObject* Holder;
    QByteArray Key;  // property names: Key + "Own", Key + "Shown"

    QString Own() const {
        const QString shown = Holder->property(Key + "Shown").toString();
        const QString now = Get();
        // Set by someone else since: that is the control's own caption now.
        if (now != shown || !Holder->property(Key + "Own").isValid()) return now;
        return Holder->property(Key + "Own").toString();
    }
    void Show(const QString& own, const QString& caption) const {
        Holder->setProperty(Key + "Own", own);
        Holder->setProperty(Key + "Shown", caption);
        if (Get() != caption) Set(caption);
    }
};

std::vector<TCaption> CaptionsOf(QWidget& window) {
    std::vector<TCaption> captions;
    // Tabs first: of all controls they most deserve to keep a key.
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i)
            captions.push_back({[bar, i] { return bar->tabText(i); },
                                [bar, i](const QString& text) { bar->setTabText(i, text); }, bar,
                                "mivoTab" + QByteArray::number(i)});
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        captions.push_back({[button] { return button->text(); },
                            [button](const QString& text) { button->setText(text); }, button, "mivoCaption"});
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() != nullptr)
            captions.push_back({[label] { return label->text(); },
                                [label](const QString& text) { label->setText(text); }, label, "mivoCaption"});
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        captions.push_back({[group] { return group->title(); },
                            [group](const QString& text) { group->setTitle(text); }, group, "mivoCaption"});
    return captions;
}

}  // namespace

QChar MnemonicOf(const QString& caption) {
    const qsizetype mark = MnemonicMark(caption);
    return mark < 0 ? QChar() : caption[mark + 1].toLower();
}

QString MnemonicAvoiding(const QString& caption, const QSet<QChar>& taken) {
    const qsizetype mark = MnemonicMark(caption);
    if (mark < 0 || !taken.contains(caption[mark + 1].toLower())) return caption;
    QString plain = caption;
    plain.remove(mark, 1);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        if (c == u'&') {
            ++i;  // a literal "&" stays "&&"
            continue;
        }
        if (c.isLetterOrNumber() && !taken.contains(c.toLower())) return plain.left(i) + u'&' + plain.mid(i);
    }
    return plain;
}

QSet<QChar> MenuBarKeys(const QMenuBar& bar) {
    QSet<QChar> keys;
    for (const QAction* action : bar.actions())
        if (action->isVisible())
            if (const QChar key = MnemonicOf(action->text()); !key.isNull()) keys.insert(key);
    return keys;
}

void YieldMnemonics(QWidget& window, const QSet<QChar>& menuKeys) {
    const std::vector<TCaption> captions = CaptionsOf(window);
    std::vector<QString> own;
    own.reserve(captions.size());
    // The keys that stay where they are, then the moved ones around them.
    QSet<QChar> taken = menuKeys;
    for (const TCaption& caption : captions) {
        own.push_back(caption.Own());
        const QChar key = MnemonicOf(own.back());
        if (!key.isNull() && !menuKeys.contains(key)) taken.insert(key);
    }
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const QChar key = MnemonicOf(own[i]);
        QString shown = own[i];
        if (!key.isNull() && menuKeys.contains(key)) {
            shown = MnemonicAvoiding(own[i], taken);
            if (const QChar moved = MnemonicOf(shown); !moved.isNull()) taken.insert(moved);
        }
        captions[i].Show(own[i], shown);
    }
}

}  // namespace mivo
