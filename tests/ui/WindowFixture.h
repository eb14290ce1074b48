// SPDX-License-Identifier: MIT
#pragma once

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "FileListBox.h"
#include "GaugeBar.h"
#include "ScriptedDialogs.h"
#include "StatusBar.h"
#include "Unit1.h"

namespace vantrell::test {

// The real main window on scripted dialogs, shown and active, with a temporary folder for its files.
class TWindowFixture {
public:
    TWindowFixture()
    {
        window = std::make_unique<TfrmMain>(dialogs);
        window->show();
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get());
    }

    template <typename TWidget> TWidget& Find(const char* name) const
    {
        auto* widget = window->findChild<TWidget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no control named %s", name);
        // The search covers all descendants, and a wrong name or type ends the whole test program,
        // so callers get a reference without checking.
        return *widget;
    }

    QAction& Action(const char* name) const { return Find<QAction>(name); }
    QPushButton& Button(const char* name) const { return Find<QPushButton>(name); }
    TFileListBox& InputList() const { return Find<TFileListBox>("FileListBox1"); }
    TFileListBox& OutputList() const { return Find<TFileListBox>("FileListBox2"); }
    TGaugeBar& Gauge() const { return Find<TGaugeBar>("Gauge1"); }
    QString HintPanel() const { return Find<TStatusBar>("SB1").PanelText(1); }

    // A file in the temporary folder, its path as bytes.
    std::string WriteFile(const QString& name, const QByteArray& content) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return QFile::encodeName(path).toStdString();
    }

    std::string MakeFolder(const QString& name) const
    {
        QDir(folder.path()).mkpath(name);
        return QFile::encodeName(folder.filePath(name)).toStdString();
    }

    // The window as its dialogs know their owner.
    void* Owner() const { return static_cast<QWidget*>(window.get()); }

    // What the dialogs were handed, as the window's own text.
    static QString Text(std::string_view bytes)
    {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    static QByteArray ReadFile(const std::string& path)
    {
        QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
        // A file that cannot be opened gives an empty array, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Fills the input list the way the user does: through the open-file dialog.
    void ChooseInputs(const QList<std::string>& paths)
    {
        dialogs.nextFiles.push_back({paths.begin(), paths.end()});
        Action("mnuFileAdd1").trigger();
    }

    TScriptedDialogs dialogs;
    QTemporaryDir folder;
    std::unique_ptr<TfrmMain> window;
    bool active = false;
};

} // namespace vantrell::test
