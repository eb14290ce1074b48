// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace vantrell {

// What a run warns of: a list of rows the user reads, selects (several at once) and copies (Ctrl+C or the copy
// button, one row a line), and a close button. Not modal: the main window stays usable beside it. The main
// window keeps one and fills it again after each run that warns.
class TRunWarningsBox : public QDialog {
    Q_OBJECT
public:
    explicit TRunWarningsBox(QWidget* owner);

    void SetRows(const QStringList& rows);
    // The selected rows, or every row when none is selected, one a line.
    QString CopyText() const;
    void Copy() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_ = nullptr;
};

} // namespace vantrell
