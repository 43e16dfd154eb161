#pragma once

// Every focus ring a screen's Tab order shows, checked whole.

#include "Rendering.h"
#include "design/widgets/FocusRing.h"

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// Gives the focus, as Tab gives it, to each control of `screen` the Tab order
// reaches that draws a ring, and names those whose ring a widget round it cuts
// (the ring must lie within every widget from the one it is drawn on up to
// the window). With ORBITDAY_SCREENSHOTS set, the screen is kept `width` wide
// with each ring, as <name>-<n>, for looking at.
inline QStringList cutFocusRings(QWidget& screen, int width, const QString& name) {
    QApplication::setActiveWindow(screen.window());
    QCoreApplication::processEvents();
    QStringList cut;
    int shown = 0;
    QWidget* start = screen.window();
    for (QWidget* control = start->nextInFocusChain(); control != start; control = control->nextInFocusChain()) {
        if (!screen.isAncestorOf(control) || !control->isVisibleTo(&screen) || !control->isEnabled() ||
            !(control->focusPolicy() & Qt::TabFocus) || control->focusProxy() != nullptr)
            continue;
        const auto* ring = control->findChild<design::FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
        if (ring == nullptr)
            continue;
        // From elsewhere, as Tab brings it: the focus a window handed out by itself shows none.
        control->clearFocus();
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QString what = QString::fromLatin1(control->metaObject()->className()) + u" \"" +
                             control->accessibleName() + u'"';
        if (!ring->isShown()) {
            cut << what + u" shows no ring";
            continue;
        }
        QRect drawn = ring->overlay()->geometry();
        for (const QWidget* around = ring->overlay()->parentWidget(); around != nullptr;
             around = around->parentWidget()) {
            if (!around->rect().contains(drawn)) {
                cut << what + u" cut by " + QString::fromLatin1(around->metaObject()->className());
                break;
            }
            if (around->isWindow())
                break;
            drawn.translate(around->pos());
        }
        if (!qEnvironmentVariableIsEmpty("ORBITDAY_SCREENSHOTS"))
            renderOnSurface(screen, width, false, name + u'-' + QString::number(++shown));
    }
    return cut;
}

}  // namespace testsupport
