// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include "Dialogs.h"

class QWidget;

namespace vantrell {

// The real boxes, dialogs and launches: Qt's own dialogs, the operating system's launcher. The boxes are modal to
// the owner the window gives (a QWidget*).
class TQtPlatform : public form::TDialogs {
public:
    TQtPlatform();

    void SetOwner(void* window) override;
    void ShowMessage(std::string_view caption, std::string_view text, form::TIcon icon) override;
    bool AskYesNo(std::string_view caption, std::string_view text) override;
    std::string ChooseFolder(std::string_view instruction, const std::string& startAt) override;
    std::vector<std::string> ChooseFolders(std::string_view instruction) override;
    std::vector<std::string> ChooseOpenFiles(std::string_view filter, const std::string& startAt) override;
    void OpenWith(form::TViewer viewer, const std::string& path) override;
    bool OpenDocument(const std::string& document) override;
    form::TCheckOutcome CheckPages(const std::vector<TJob>& jobs, const form::TCheckRequest& request) override;
    void Pause(int milliseconds) override;
    std::optional<form::TPasswordEntry> AskPassword(bool twice) override;

private:
    QWidget* owner_ = nullptr;
};

// "Name|*.A;*.B|Name|*.*" as Qt's file dialog wants it: one "Name (*.A *.a *.B *.b)" entry per pair. "*.*" means
// every file and names match without regard to case, as they do where the filter comes from.
QStringList QtNameFilters(const QString& filter);

} // namespace vantrell
