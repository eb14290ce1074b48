// SPDX-License-Identifier: MIT
#include "QtPlatform.h"

#include <QDir>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

#include "Launch.h"
#include "NoSettings.h"
#include "RawText.h"

namespace vantrell {

namespace {

QMessageBox::Icon QtIcon(form::TIcon icon)
{
    switch (icon) {
    case form::TIcon::Question:
        return QMessageBox::Question;
    case form::TIcon::Information:
        return QMessageBox::Information;
    case form::TIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over name and pattern pairs; a trailing name without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // As a Qt wildcard "*.*" would demand a dot and hide names such as README.
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            // Names match without regard to case where the filter comes from.
            patterns << pattern;
            // Adds the lower-case form only when it differs, so "*.HTM;*.HTML" becomes "*.HTM
            // *.htm *.HTML *.html" and "*.htm" is not doubled.
            if (pattern.toLower() != pattern)
                patterns << pattern.toLower();
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

TQtPlatform::TQtPlatform()
{
    // Has to run before the first file dialog, which would otherwise read and write the user's
    // settings.
    KeepNoSettings();
}

void TQtPlatform::SetOwner(void* window)
{
    owner_ = static_cast<QWidget*>(window);
}

void TQtPlatform::ShowMessage(std::string_view caption, std::string_view text, form::TIcon icon)
{
    QMessageBox box(QtIcon(icon), QtText(caption), BytesToText(text), QMessageBox::Ok, owner_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TQtPlatform::AskYesNo(std::string_view caption, std::string_view text)
{
    // A Qt label breaks only on LF, which is what the form puts between the path and the question.
    QMessageBox box(QMessageBox::Question, QtText(caption), BytesToText(text), QMessageBox::Yes | QMessageBox::No,
                    owner_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::string TQtPlatform::ChooseFolder(std::string_view instruction, const std::string& startAt)
{
    // At the last output folder while it is there, else the top of the user's own files. Qt's dialog and the
    // desktop's both offer a button that makes a new folder.
    const QString start = BytesToText(startAt);
    const QString at = !start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::homePath();
    return TextToBytes(QFileDialog::getExistingDirectory(owner_, QtText(instruction), at));
}

namespace {

// The open dialog takes a typed name of a file that does not exist, as the dialog the window was first made with
// does; the run then says it cannot open it. Qt's own check would refuse it with a box of its own.
class TOpenDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        bool missing = false;
        for (const QString& file : files) {
            const QFileInfo info(file);
            if (info.isDir())
                return QFileDialog::accept();  // a folder typed or chosen is opened, as ever
            missing = missing || !info.exists();
        }
        if (missing)
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

} // namespace

std::vector<std::string> TQtPlatform::ChooseFolders(std::string_view instruction)
{
    QFileDialog dialog(owner_, QtText(instruction), QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Qt's own dialog, whose views can be told to take several folders; a desktop's chooser takes one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    std::vector<std::string> chosen;
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString& folder : dialog.selectedFiles())
            chosen.push_back(TextToBytes(folder));
    }
    return chosen;
}

std::vector<std::string> TQtPlatform::ChooseOpenFiles(std::string_view filter, const std::string& startAt)
{
    TOpenDialog dialog(owner_);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The entries show their names exactly as written; the patterns behind them stay out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtNameFilters(QtText(filter));
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.front());
    // The first file of the last choice, else the current folder, never where some other dialog last was.
    if (startAt.empty())
        dialog.setDirectory(QDir::currentPath());
    else
        dialog.selectFile(BytesToText(startAt));

    std::vector<std::string> chosen;
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString& file : dialog.selectedFiles())
            chosen.push_back(TextToBytes(file));
    }
    return chosen;
}

void TQtPlatform::OpenWith(form::TViewer viewer, const std::string& path)
{
    LaunchViewer(viewer, path);
}

bool TQtPlatform::OpenDocument(const std::string& document)
{
    return LaunchDocument(document);
}

void TQtPlatform::Pause(int milliseconds)
{
    // milliseconds must not be negative, as the cast to unsigned would make it an enormous wait.
    // No events are handled meanwhile.
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace vantrell
