/*
 * Gives custom-painted widgets what assistive technologies read, and a few shared behaviours. A
 * widget's role, value and selection are stored as dynamic properties; setting a role installs,
 * once, a factory that wraps each widget with a role property in KitAccessible, which reads those
 * properties back and adds a button's check state and press or toggle action. The value and
 * selection setters send an accessibility event only when the stored value changes. The other
 * helpers repaint on appearance changes, set up overlays, click buttons on Return, keep tool tips
 * plain, announce text, and dim a widget while a control it follows is disabled.
 */
#include "design/widgets/KitWidget.h"

#include "design/values/Theme.h"
#include "design/widgets/ODButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTextDocument>
#include <QWidget>

namespace design {

namespace {

const char* const kRoleProperty = "orbitdayAccessibleRole";
const char* const kValueProperty = "orbitdayAccessibleValue";
const char* const kSelectedProperty = "orbitdayAccessibleSelected";

// A custom-painted widget as assistive technologies see it: its role, its value,
// and for a button, the check state and the press or toggle action a plain
// widget would not report.
class KitAccessible final : public QAccessibleWidget {
public:
    KitAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Check state comes from the button itself; selection is reported only once
    // setAccessibleSelected has stored it.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const QAbstractButton* button = this->button(); button != nullptr && button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        if (const QVariant selected = widget()->property(kSelectedProperty); selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return widget()->property(kValueProperty).toString();
        return QAccessibleWidget::text(kind);
    }

    // The press or toggle action comes first, then the text of each enabled, named action on the
    // widget.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (const QAbstractButton* button = this->button(); button != nullptr && button->isEnabled())
            names.prepend(button->isCheckable() ? toggleAction() : pressAction());
        for (const QAction* action : widget()->actions())
            if (action->isEnabled() && !action->text().isEmpty())
                names << action->text();
        return names;
    }

    // A press or toggle clicks the button; any other name triggers the first enabled action with
    // that text, and only then falls to the base class.
    void doAction(const QString& name) override {
        QAbstractButton* button = this->button();
        if (button != nullptr && button->isEnabled() && (name == pressAction() || name == toggleAction())) {
            button->click();
            return;
        }
        for (QAction* action : widget()->actions()) {
            if (action->isEnabled() && action->text() == name) {
                action->trigger();
                return;
            }
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
};

// Null for anything that is not a widget or has no role property, which leaves those objects to
// Qt's other interfaces.
QAccessibleInterface* kitAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new KitAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

// The widget is the connection's context, so the connection ends when the widget is destroyed.
void followAppearance(QWidget* widget) {
    QObject::connect(&AppearanceSignal::instance(), &AppearanceSignal::changed, widget,
                     [widget] { widget->update(); });
}

// The factory is installed on the first call only, through the function-static initialiser; the
// role is stored as an int.
void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(kitAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

// An overlay lets clicks through, paints no background, takes no focus and has no accessible role.
void makeOverlay(QWidget* overlay) {
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setAttribute(Qt::WA_NoSystemBackground);
    overlay->setFocusPolicy(Qt::NoFocus);
    setAccessibleRole(overlay, QAccessible::NoRole);
    followAppearance(overlay);
}

// A widget with no value reads as an empty string, so setting "" first sends no event.
void setAccessibleValue(QWidget* widget, const QString& value) {
    if (widget->property(kValueProperty).toString() == value)
        return;
    widget->setProperty(kValueProperty, value);
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

// The first call always sends an event, since the property starts unset.
void setAccessibleSelected(QWidget* widget, bool selected) {
    const QVariant previous = widget->property(kSelectedProperty);
    if (previous.isValid() && previous.toBool() == selected)
        return;
    widget->setProperty(kSelectedProperty, selected);
    // Only the selected flag is set: it says which state changed, not its new value.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

// Auto-repeat is ignored, so holding Return clicks once.
bool clickOnReturn(QAbstractButton* button, QKeyEvent* event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries the keypad modifier.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!isReturn || !plain || event->isAutoRepeat())
        return false;
    button->click();
    event->accept();
    return true;
}

// Qt shows tool tip text that looks like rich text as HTML; such text is escaped and wrapped so
// "<b>" shows literally and spacing and line breaks stay.
QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// The text is set as the widget's description before the alert so the alert carries it.
void announce(QWidget* widget, const QString& text) {
    widget->setAccessibleDescription(text);
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

namespace {

// Repaints its widget, and what is drawn over it, when the control it follows is
// enabled or disabled.
class DimFollower final : public QObject {
public:
    static constexpr auto kName = "orbitdayDimFollower";

    explicit DimFollower(QWidget* widget) : QObject(widget), m_widget(widget) { setObjectName(QLatin1String(kName)); }

    // Moves the event filter from the previous control to the new one; a null control stops
    // following and leaves the widget undimmed.
    void follow(QWidget* control) {
        if (m_control)
            m_control->removeEventFilter(this);
        m_control = control;
        if (control)
            control->installEventFilter(this);
        m_widget->update();
    }
    // False once the control is destroyed, as the QPointer then reads null.
    bool dimmed() const { return m_control && !m_control->isEnabled(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_control && event->type() == QEvent::EnabledChange)
            m_widget->update();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    QPointer<QWidget> m_control;
};

// By name: without a meta-object of its own, a cast by type would take any child.
DimFollower* dimFollower(const QWidget* widget) {
    return dynamic_cast<DimFollower*>(
        widget->findChild<QObject*>(QLatin1String(DimFollower::kName), Qt::FindDirectChildrenOnly));
}

}  // namespace

// One follower per widget, found by name and reused, so calling again only changes the control it
// follows.
void dimWith(QWidget* widget, QWidget* control) {
    DimFollower* follower = dimFollower(widget);
    if (!follower)
        follower = new DimFollower(widget);
    follower->follow(control);
}

// Full opacity unless the widget follows a control that is disabled.
qreal dimmedOpacity(const QWidget* widget) {
    const DimFollower* follower = dimFollower(widget);
    return follower && follower->dimmed() ? ODButtonStyle::kDisabledOpacity : 1.0;
}

}  // namespace design
