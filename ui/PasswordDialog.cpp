// SPDX-License-Identifier: MIT
#include "QtPlatform.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "RawText.h"
#include "Texts.h"

namespace vantrell {

namespace {

QLineEdit* AddMaskedField(QFormLayout& layout, std::string_view label, const char* name)
{
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    const QString caption = QtText(label);
    // A screen reader names the field by its label, without the mnemonic and the colon.
    field->setAccessibleName(QString(caption).remove(QRegularExpression(QStringLiteral("\\(&.\\)|\uFF1A"))));
    auto* text = new QLabel(caption);
    text->setBuddy(field);
    layout.addRow(text, field);
    return field;
}

} // namespace

std::optional<form::TPasswordEntry> TQtPlatform::AskPassword(bool twice)
{
    QDialog dialog(owner_);
    dialog.setObjectName(QStringLiteral("PasswordDialog"));
    dialog.setWindowTitle(QtText(texts::PasswordCaption));
    auto* layout = new QFormLayout(&dialog);
    QLineEdit* first = AddMaskedField(*layout, texts::PasswordLabel, "PasswordEdit");
    QLineEdit* second = twice ? AddMaskedField(*layout, texts::PasswordRepeatLabel, "PasswordRepeatEdit") : nullptr;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QtText(texts::PasswordOkCaption));
    buttons->button(QDialogButtonBox::Cancel)->setText(QtText(texts::PasswordCancelCaption));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    std::optional<std::pair<std::string, std::string>> typed;
    if (accepted)
        typed.emplace(first->text().toStdString(), second != nullptr ? second->text().toStdString() : std::string());
    // Qt keeps the fields' text until the dialog goes; empty them so it goes no further than this call.
    first->clear();
    if (second != nullptr)
        second->clear();
    return form::TakePasswordEntry(typed);
}

} // namespace vantrell
