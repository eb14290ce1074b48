// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MainForm.h"

class QWidget;

namespace vantrell {

// Every message box, dialog, launch and pause of the window goes through here, so tests can answer in advance.
// File paths travel as raw bytes (std::string): Linux file names need not be valid UTF-8.
class TPlatform {
public:
    enum class TIcon { Question, Information, Error };
    enum class TViewer { WebBrowser, TextEditor };

    virtual ~TPlatform() = default;

    // A modal box with one OK button.
    virtual void ShowMessage(QWidget* owner, const QString& caption, const QString& text, TIcon icon) = 0;
    // A modal Yes/No box, Yes the default; true on Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
    // The folder chooser; empty on Cancel.
    virtual std::string ChooseFolder(QWidget* owner, const QString& instruction) = 0;
    // The folder chooser for inputs, several folders at once; empty on Cancel.
    virtual QList<std::string> ChooseFolders(QWidget* owner, const QString& instruction) = 0;
    // The open-file dialog with multiple selection; empty on Cancel.
    virtual QList<std::string> ChooseOpenFiles(QWidget* owner, const QString& filter, const std::string& startAt) = 0;
    // Start the viewer on one file, detached, without a shell; failures are ignored.
    virtual void OpenWith(TViewer viewer, const std::string& path) = 0;
    // Hand a document or URL ("mailto:...", a help file) to the desktop's handler; true when a program took it.
    virtual bool OpenDocument(const QString& pathOrUrl) = 0;
    // Each page job's output beside its input in a headless browser, one result per job in order; nothing when no
    // browser starts. The window stays drawn meanwhile.
    virtual std::optional<std::vector<form::TCheckedPage>> CheckPages(QWidget* owner,
                                                                      const std::vector<TJob>& jobs) = 0;
    // Block the calling thread.
    virtual void Pause(int milliseconds) = 0;
    // The small password dialog: masked fields, one or two (`twice`), as UTF-8; the second is "" when asked once.
    // Nothing on Cancel.
    virtual std::optional<std::pair<std::string, std::string>> AskPassword(QWidget* owner, bool twice)
    {
        static_cast<void>(owner);
        static_cast<void>(twice);
        return std::nullopt;
    }
};

} // namespace vantrell
