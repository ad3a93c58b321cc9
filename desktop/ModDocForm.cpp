/*
 * A dialog edits a model's name and description: a line edit and a multi-line box, each reached
 * from its labelled key, and OK and Cancel buttons that end the dialog with DialogOk or
 * DialogCancel. EditModelDescription loads the model into the form, runs it through the prompts
 * under "ModelDescription", and writes back only on OK and only when something differs. The box
 * works with "\n" line breaks, while the model's text is handed back with "\r\n".
 */
#include "desktop/ModDocForm.h"

#include "platform/QtFontSource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivo {

TDocForm::TDocForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Model description");
    setObjectName("DocForm");
    auto* layout = new QVBoxLayout(this);
    auto* nameLabel = new QLabel("Model &name", this);
    NameEdit = new QLineEdit(this);
    nameLabel->setBuddy(NameEdit);
    auto* descLabel = new QLabel("Model &description", this);
    DescEdit = new TMemo(this);
    DescEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the box, as in every other box of a dialog, instead of
    // putting tab characters into the description.
    DescEdit->setTabChangesFocus(true);
    descLabel->setBuddy(DescEdit);
    layout->addWidget(nameLabel);
    layout->addWidget(NameEdit);
    layout->addWidget(descLabel);
    layout->addWidget(DescEdit, 1);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("&OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    OKBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // done() ends the dialog with this result, which prompts.Exec returns to EditModelDescription.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(DialogOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(DialogCancel); });
    resize(420, 300);
}

void TDocForm::SetModelName(const std::string& name) { NameEdit->setText(ToQString(name)); }
std::string TDocForm::GetModelName() const { return FromQString(NameEdit->text()); }

void TDocForm::SetModelDescription(const std::string& description) {
    QString text = ToQString(description);
    // Pairs go first: replacing lone "\r" first would turn "a\r\nb" into "a\n\nb", an extra blank
    // line; in this order "a\r\nb\rc" becomes "a\nb\nc".
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    DescEdit->setPlainText(text);
}

std::string TDocForm::GetModelDescription() const {
    QString text = DescEdit->toPlainText();
    // Every break leaves as "\r\n": "a\nb" becomes "a\r\nb".
    text.replace("\n", "\r\n");
    return FromQString(text);
}

bool EditModelDescription(TDocForm& form, TPrompts& prompts, TMivoModel& model) {
    form.SetModelName(model.GetName());
    form.SetModelDescription(model.GetDescription());
    if (prompts.Exec(form, "ModelDescription") != DialogOk) return false;
    const std::string name = form.GetModelName(), description = form.GetModelDescription();
    // Nothing changed, so the model is neither written nor marked changed; true means the model
    // was written.
    if (name == model.GetName() && description == model.GetDescription()) return false;
    model.SetName(name);
    model.SetDescription(description);
    model.Changed();
    return true;
}

}  // namespace mivo
