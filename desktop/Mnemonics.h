// Alt keys of a window: the menu bar's come first.
//
// Where a page tab, a button, a labelled box or a group's title has the
// same Alt key as a menu of the menu bar, the toolkit would take turns
// between the two on each press. `YieldMnemonics` gives every such control
// another letter of its caption that no menu and no other control of the
// window uses (or none when every letter is used), and gives it back its
// own key once no menu of that letter is on the bar. Captions keep their
// text; only the underlined letter moves.
#pragma once

#include <QChar>
#include <QSet>
#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace mivo {

// The lower-case letter that a caption's single "&" underlines; a null
// character for none ("&&" is a literal "&").
QChar MnemonicOf(const QString& caption);

// The caption with its mnemonic where it is when that letter is not taken;
// else on the first letter or digit of the caption not taken; else with no
// mnemonic.
QString MnemonicAvoiding(const QString& caption, const QSet<QChar>& taken);

// The Alt keys of the menus on the bar.
QSet<QChar> MenuBarKeys(const QMenuBar& bar);

// Moves the mnemonics of the window's tabs, buttons, labels with a buddy
// and group titles off the menu keys, as described above.
void YieldMnemonics(QWidget& window, const QSet<QChar>& menuKeys);

// Gives the items of the menu, and of its submenus each within its own,
// letters as described above. Items whose caption has no free letter
// stay without one. Running it again changes nothing.
void AssignMenuLetters(QMenu& menu);

}  // namespace mivo
