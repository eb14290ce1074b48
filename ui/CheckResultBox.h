// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;

namespace vantrell {

// The result of 检查页面: a read-only list, the summary on top and one row per page below it, and a close
// button. The main window keeps one and fills it again for each check.
class TCheckResultBox : public QDialog {
    Q_OBJECT
public:
    explicit TCheckResultBox(QWidget* owner);

    void SetResult(const QString& summary, const QStringList& lines);

private:
    QListWidget* list_ = nullptr;
};

} // namespace vantrell
