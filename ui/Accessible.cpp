// SPDX-License-Identifier: MIT
#include "Accessible.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "GaugeBar.h"
#include "LinkLabel.h"
#include "StatusBar.h"
#include "Texts.h"

namespace vantrell {

namespace {

// Presents the window's own controls to screen readers. Once the factory is installed, Qt asks
// MakeInterface for an object's interface, and the first cast that fits picks the wrapper. The
// wrappers keep no copy of text or value: they read the widget through object() at each query, so
// answers follow its present state. A reader learns of a changed panel text through
// AnnounceTextChange, which is called apart from these queries.
class TGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TGaugeAccessible(TGaugeBar* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the base must come before the pointer turns into void*: the value interface
        // is the second base, at another address than the start of the object.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        // At 40 percent this reads "40%": only %1 is a place marker, and the last % stays as it
        // is.
        if (kind == QAccessible::Value)
            return QStringLiteral("%1%").arg(Gauge().State().PercentDone());
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return Gauge().State().Progress(); }
    QVariant minimumValue() const override { return Gauge().State().MinValue(); }
    QVariant maximumValue() const override { return Gauge().State().MaxValue(); }
    QVariant minimumStepSize() const override { return 1; }
    // Only a batch run moves the gauge.
    void setCurrentValue(const QVariant&) override {}

private:
    // The downcast holds because the constructor takes nothing but a TGaugeBar.
    const TGaugeBar& Gauge() const { return *static_cast<const TGaugeBar*>(object()); }
};

class TStatusBarAccessible : public QAccessibleWidget {
public:
    explicit TStatusBarAccessible(TStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}
};

// A panel is read as its text; the text interface is what lets a reader hear of a change as text.
class TPanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TPanelAccessible(QLabel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        // The name is the text on show, so a reader that asks for the name hears the panel's
        // content.
        return kind == QAccessible::Name ? Panel().text() : QAccessibleWidget::text(kind);
    }

    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive: for "Ready", 1 and 3 give "ea".
        return Panel().text().mid(startOffset, endOffset - startOffset);
    }
    // Counted in UTF-16 units, the same units the offsets above use.
    int characterCount() const override { return static_cast<int>(Panel().text().size()); }
    // A panel has no selection and no caret, so the range is empty and the calls that would change
    // it do nothing.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    // -1 means no character is known at the point, in keeping with the empty rectangle above.
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    const QLabel& Panel() const { return *static_cast<const QLabel*>(object()); }
};

class TLinkAccessible : public QAccessibleWidget {
public:
    explicit TLinkAccessible(TLinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<const QLabel*>(object())->text() : QAccessibleWidget::text(kind);
    }

    // Replaces the base class's list, so press is the one action offered; doAction ignores other
    // names.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<TLinkLabel*>(object())->Press();
    }
};

QAccessibleInterface* MakeInterface(const QString&, QObject* object)
{
    if (auto* gauge = qobject_cast<TGaugeBar*>(object))
        return new TGaugeAccessible(gauge);
    if (auto* bar = qobject_cast<TStatusBar*>(object))
        return new TStatusBarAccessible(bar);
    // Must come before the QLabel test: a link label is a QLabel too, and inside a status bar it
    // would be taken for a panel.
    if (auto* link = qobject_cast<TLinkLabel*>(object))
        return new TLinkAccessible(link);
    // Only a label whose direct parent is the status bar counts as a panel.
    if (auto* label = qobject_cast<QLabel*>(object); label && qobject_cast<TStatusBar*>(label->parent()))
        return new TPanelAccessible(label);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

void InstallAccessibleFactory()
{
    // A local static is initialised once, so later calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    (void)installed;
}

void AnnounceTextChange(QLabel& panel, const QString& oldText)
{
    // The new text is read from the panel here, so call this after setting it, with the old text
    // saved beforehand. Position 0 reports the whole text as replaced.
    QAccessibleTextUpdateEvent event(&panel, 0, oldText, panel.text());
    QAccessible::updateAccessibility(&event);
}

} // namespace vantrell
