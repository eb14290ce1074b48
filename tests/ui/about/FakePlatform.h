#pragma once

#include "Platform.h"

#include <QStringList>

namespace vantrell {

// Records what the About box hands to the desktop; anything else it is asked for counts as unexpected.
class FakePlatform : public TPlatform {
public:
    QStringList openedDocuments;
    int unexpectedCalls = 0;

    void ShowMessage(QWidget*, const QString&, const QString&, TIcon) override { ++unexpectedCalls; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override
    {
        ++unexpectedCalls;
        return false;
    }
    std::string ChooseFolder(QWidget*, const QString&) override
    {
        ++unexpectedCalls;
        return {};
    }
    QList<std::string> ChooseOpenFiles(QWidget*, const QString&, const std::string&) override
    {
        ++unexpectedCalls;
        return {};
    }
    void OpenWith(TViewer, const std::string&) override { ++unexpectedCalls; }
    bool OpenDocument(const QString& pathOrUrl) override
    {
        openedDocuments << pathOrUrl;
        return true;
    }
    void Pause(int) override { ++unexpectedCalls; }
};

} // namespace vantrell
