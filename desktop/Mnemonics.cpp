#include "desktop/Mnemonics.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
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

namespace {

// The letters and digits of a caption that could mark it, each once: the
// first letters of its words first, then the others, in caption order.
std::vector<QChar> CandidateLetters(const QString& caption) {
    std::vector<QChar> initials, others;
    bool wordStart = true;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') ++i;  // a literal "&"
            continue;
        }
        if (c.isLetterOrNumber()) {
            const QChar lower = c.toLower();
            std::vector<QChar>& list = wordStart ? initials : others;
            if (std::find(initials.begin(), initials.end(), lower) == initials.end() &&
                std::find(others.begin(), others.end(), lower) == others.end())
                list.push_back(lower);
        }
        wordStart = !c.isLetterOrNumber();
    }
    initials.insert(initials.end(), others.begin(), others.end());
    return initials;
}

// The caption with its mark, if any, moved to the letter (any case): where
// it starts a word, else its first place; the caption without a mark for a
// null letter.
QString MarkedOn(const QString& caption, QChar letter) {
    QString plain = caption;
    if (const qsizetype mark = MnemonicMark(plain); mark >= 0) plain.remove(mark, 1);
    if (letter.isNull()) return plain;
    qsizetype first = -1;
    bool wordStart = true;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain[i] == u'&') {
            ++i;
            continue;
        }
        if (plain[i].toLower() == letter) {
            if (wordStart) return plain.left(i) + u'&' + plain.mid(i);
            if (first < 0) first = i;
        }
        wordStart = !plain[i].isLetterOrNumber();
    }
    return first < 0 ? plain : plain.left(first) + u'&' + plain.mid(first);
}

// Letters for the items that need one: a largest matching of items to
// free letters of their captions, each item trying its letters in order.
// An item with no free letter left takes one from an item placed before
// it that can move on to another (an augmenting path).
class TLetterMatcher {
public:
    TLetterMatcher(std::vector<std::vector<QChar>> candidates, const QSet<QChar>& fixed)
        : candidates_(std::move(candidates)), fixed_(fixed), letters_(candidates_.size()) {}

    std::vector<QChar> Run() {
        for (std::size_t item = 0; item < candidates_.size(); ++item) {
            visited_.clear();
            Place(item);
        }
        return letters_;
    }

private:
    bool Place(std::size_t item) {
        // A free letter first, so that items placed earlier keep theirs
        // where they can.
        for (const QChar letter : candidates_[item]) {
            if (fixed_.contains(letter) || owners_.contains(letter)) continue;
            owners_[letter] = item;
            letters_[item] = letter;
            return true;
        }
        for (const QChar letter : candidates_[item]) {
            if (fixed_.contains(letter) || visited_.contains(letter)) continue;
            visited_.insert(letter);
            const auto owner = owners_.find(letter);
            if (owner == owners_.end() || Place(owner.value())) {
                owners_[letter] = item;
                letters_[item] = letter;
                return true;
            }
        }
        return false;
    }

    std::vector<std::vector<QChar>> candidates_;
    QSet<QChar> fixed_;
    std::vector<QChar> letters_;
    QHash<QChar, std::size_t> owners_;
    QSet<QChar> visited_;
};

}  // namespace

void AssignMenuLetters(QMenu& menu) {
    std::vector<QAction*> items;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || action->text().isEmpty()) continue;
        items.push_back(action);
        if (QMenu* sub = action->menu()) AssignMenuLetters(*sub);
    }
    // The letters captions mark, first come first served.
    QSet<QChar> fixed;
    std::vector<QAction*> needing;
    std::vector<std::vector<QChar>> candidates;
    for (QAction* item : items) {
        const QChar key = MnemonicOf(item->text());
        if (!key.isNull() && !fixed.contains(key)) {
            fixed.insert(key);
        } else {
            needing.push_back(item);
            candidates.push_back(CandidateLetters(item->text()));
        }
    }
    const std::vector<QChar> letters = TLetterMatcher(std::move(candidates), fixed).Run();
    for (std::size_t i = 0; i < needing.size(); ++i) needing[i]->setText(MarkedOn(needing[i]->text(), letters[i]));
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
