// SPDX-License-Identifier: MIT
#pragma once

#include "Platform.h"

namespace vantrell {

// The real boxes, dialogs and launches: Qt's own dialogs, the operating system's launcher.
class TQtPlatform : public TPlatform {
public:
    TQtPlatform();

    void ShowMessage(QWidget* owner, const QString& caption, const QString& text, TIcon icon) override;
    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;
    std::string ChooseFolder(QWidget* owner, const QString& instruction) override;
    QList<std::string> ChooseFolders(QWidget* owner, const QString& instruction) override;
    QList<std::string> ChooseOpenFiles(QWidget* owner, const QString& filter, const std::string& startAt) override;
    void OpenWith(TViewer viewer, const std::string& path) override;
    bool OpenDocument(const QString& pathOrUrl) override;
    std::optional<std::vector<form::TCheckedPage>> CheckPages(QWidget* owner,
                                                              const std::vector<TJob>& jobs) override;
    void Pause(int milliseconds) override;
    std::optional<std::pair<std::string, std::string>> AskPassword(QWidget* owner, bool twice) override;
};

// "Name|*.A;*.B|Name|*.*" as Qt's file dialog wants it: one "Name (*.A *.a *.B *.b)" entry per pair. "*.*" means
// every file and names match without regard to case, as they do where the filter comes from.
QStringList QtNameFilters(const QString& filter);

} // namespace vantrell
