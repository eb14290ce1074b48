// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace vantrell {

// The application's current hint: the hint of the control under the pointer (or of its nearest container that has
// one), or of the highlighted menu item while a menu is open; empty otherwise. Hints are the status tips of widgets
// and actions. HintChanged fires on every change and only then.
class THintTracker : public QObject {
    Q_OBJECT
public:
    explicit THintTracker(QObject* parent = nullptr);
    ~THintTracker() override;

    QString CurrentHint() const { return hint_; }

    // A menu's highlighted item drives the hint while the menu is open.
    void TrackMenu(QMenu& menu);

    // The highlighted entry of a menu or of the menu bar; separators and titles carry no hint.
    void SetHintOfAction(const QAction* action);

    static QString HintOf(const QWidget* widget);

signals:
    void HintChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetHint(const QString& hint);

    QString hint_;
};

} // namespace vantrell
