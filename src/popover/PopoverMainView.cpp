/*
 * Builds the popover's main screen as a capped-height column: the month header, grid and hairline
 * on top, the agenda with an optional reminders section in the middle, and the footer at the
 * bottom. Signals from the settings and the app state rebuild the reminders section, change the
 * height cap and reveal a reminder. Scroll-range changes keep one chosen widget in view until the
 * user scrolls, the selected date changes, the screen starts afresh or it hides. While the screen
 * shows, a PopoverKeyMonitor installed as an application-wide event filter passes each key press
 * to PopoverKeyHandler along with the quit action. Because the monitor holds its own copy of that
 * action, setQuit replaces a running monitor.
 */
#include "popover/PopoverMainView.h"

#include "design/widgets/CappedHeightView.h"
#include "design/widgets/Hairline.h"
#include "popover/MonthGridView.h"
#include "popover/MonthHeaderView.h"
#include "popover/PopoverFooterView.h"
#include "popover/PopoverKeyHandler.h"
#include "popover/RemindersSectionView.h"
#include "popover/UpNextView.h"
#include "state/AppEnvironment.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "store/CalendarStore.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace popover {

namespace {

// Zero margins and spacing, so the stacked pieces meet edge to edge; the new layout is installed
// on `widget`.
QVBoxLayout* stack(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

PopoverMainView::PopoverMainView(app::AppEnvironment& environment, app::Updater& updater, QWidget* parent)
    : QWidget(parent), m_env(environment), m_column(new design::CappedHeightView(this)), m_quit([] {
          QCoreApplication::quit();
      }) {
    setObjectName(QStringLiteral("PopoverMainView"));
    stack(this)->addWidget(m_column);

    // Header, agenda and footer are made without a parent; they are handed to the column below.
    auto* header = new QWidget;
    QVBoxLayout* top = stack(header);
    top->addWidget(new MonthHeaderView(m_env.appState, m_env.settings, header));
    top->addWidget(new MonthGridView(m_env.store, m_env.appState, m_env.settings, m_env.haptics, header));
    top->addWidget(new design::Hairline(Qt::Horizontal, header));

    auto* agenda = new QWidget;
    m_agendaLayout = stack(agenda);
    m_agenda = new UpNextView(m_env.store, m_env.appState, m_env.settings, m_env.workspace, agenda);
    m_agendaLayout->addWidget(m_agenda);
    // The stretch stays last, so the agenda and the reminders sit at the top of the middle when
    // they are shorter than it.
    m_agendaLayout->addStretch(1);

    m_footer = new PopoverFooterView(m_env.store, m_env.appState, updater);
    m_footer->setQuit(m_quit);

    m_column->setTop(header);
    m_column->setMiddle(agenda);
    m_column->setBottom(m_footer);
    m_column->setMaxHeight(m_env.appState.popoverMaxHeight());
    connect(&m_env.appState, &app::AppState::popoverMaxHeightChanged, m_column,
            &design::CappedHeightView::setMaxHeight);
    // heightForWidth and sizeHint both forward to the column, so a change in its wanted height
    // must make the layouts above ask again.
    connect(m_column, &design::CappedHeightView::wantedHeightChanged, this, [this] { updateGeometry(); });

    // Applied once for the current setting, then on each change; while the setting is off,
    // m_reminders stays null.
    showReminders(m_env.settings.showReminders());
    connect(&m_env.settings, &app::AppSettings::showRemindersChanged, this, &PopoverMainView::showReminders);
    connect(&m_env.appState, &app::AppState::reminderRevealed, this, [this](const QString& reminderID) {
        if (!m_reminders)
            return;
        // reveal may expand the section and rebuild it, so the row is looked up afterwards; for a
        // reminder that is not listed, rowOf gives null and keepInView only clears the kept
        // widget.
        m_reminders->reveal(reminderID);
        keepInView(m_reminders->rowOf(reminderID));
    });
    // A busy day's rows are made over several turns, each moving what lies below them.
    QScrollBar* scrolling = m_column->scrollArea()->verticalScrollBar();
    // rangeChanged fires each time the middle's content grows or shrinks, which is when the kept
    // widget may have moved.
    connect(scrolling, &QScrollBar::rangeChanged, this, &PopoverMainView::bringIntoView);
    // The user takes over: scrolling, or going to another day.
    connect(scrolling, &QScrollBar::actionTriggered, this, [this] { m_keptInView = nullptr; });
    connect(&m_env.appState, &app::AppState::selectedDateChanged, this, [this] { m_keptInView = nullptr; });
}

// Scrolls to the widget now and remembers it, so bringIntoView repeats this on later range
// changes.
void PopoverMainView::keepInView(QWidget* widget) {
    m_keptInView = widget;
    bringIntoView();
}

void PopoverMainView::bringIntoView() {
    // m_keptInView is a QPointer, so a kept widget that has been deleted reads as null and ends
    // the keeping.
    if (!m_keptInView)
        return;
    // The widget's place within the middle is what its layout says by now.
    if (QLayout* layout = m_column->scrollArea()->widget()->layout())
        layout->activate();
    // Eight pixels kept above and below the widget, none at the sides.
    constexpr int kRoom = 8;
    m_column->scrollArea()->ensureWidgetVisible(m_keptInView, 0, kRoom);
}

PopoverMainView::~PopoverMainView() = default;

void PopoverMainView::setQuit(std::function<void()> quit) {
    m_quit = std::move(quit);
    m_footer->setQuit(m_quit);
    // A hidden screen has no monitor, and showEvent will install one with the new action then.
    if (m_keys) {
        removeKeyMonitor();
        installKeyMonitor();
    }
}

void PopoverMainView::showReminders(bool show) {
    // Made anew each time it is switched on, so that it starts collapsed.
    delete m_reminders.data();
    if (show) {
        m_reminders = new RemindersSectionView(m_env.store, m_env.reminderCompletions, m_env.workspace);
        // Index 1 puts the section after the agenda and before the stretch.
        m_agendaLayout->insertWidget(1, m_reminders);
    }
}

void PopoverMainView::startAfresh() {
    m_keptInView = nullptr;
    // Order matters little here, but the scroll reset comes last so it applies to the rebuilt
    // content.
    m_agenda->setShowEarlier(false);
    showReminders(m_env.settings.showReminders());
    m_column->scrollArea()->verticalScrollBar()->setValue(0);
}

RemindersSectionView* PopoverMainView::reminders() const {
    return m_reminders.data();
}

int PopoverMainView::heightForWidth(int width) const {
    return m_column->heightForWidth(width);
}

QSize PopoverMainView::sizeHint() const {
    return m_column->sizeHint();
}

void PopoverMainView::showEvent(QShowEvent* event) {
    // The monitor exists only while the screen shows, so a hidden screen never takes key presses.
    installKeyMonitor();
    QWidget::showEvent(event);
}

void PopoverMainView::hideEvent(QHideEvent* event) {
    m_keptInView = nullptr;
    removeKeyMonitor();
    QWidget::hideEvent(event);
}

void PopoverMainView::installKeyMonitor() {
    // Removing first guarantees at most one filter at a time, even when showEvent comes twice.
    removeKeyMonitor();
    // The monitor is parented to the view, so it is destroyed with it at the latest.
    m_keys = new PopoverKeyMonitor(m_env, this, m_quit, this);
}

void PopoverMainView::removeKeyMonitor() {
    if (m_keys == nullptr)
        return;
    // A key press may be what takes this screen away: the monitor is still
    // handling it, so it stops listening now and goes once that is over.
    qApp->removeEventFilter(m_keys);
    m_keys->deleteLater();
    m_keys = nullptr;
}

// ---------------------------------------------------------------------------------------------

PopoverKeyMonitor::PopoverKeyMonitor(app::AppEnvironment& environment, QWidget* screen, std::function<void()> quit,
                                     QObject* parent)
    : QObject(parent), m_env(environment), m_screen(screen), m_quit(std::move(quit)) {
    qApp->installEventFilter(this);
}

PopoverKeyMonitor::~PopoverKeyMonitor() {
    qApp->removeEventFilter(this);
}

bool PopoverKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    // Returning false passes other events on untouched.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    QWidget* window = m_screen->window();
    PopoverKey key;
    key.key = press->key();
    key.modifiers = press->modifiers();
    key.text = press->text();
    // Presses in other windows still reach the handler, but marked as not in the active panel so
    // it can decline them.
    key.inActivePanel = widget->window() == window && window->isActiveWindow();
    // The window's focus widget is checked, not the press's target, since the filter may see the
    // press at an ancestor first.
    key.textFieldFocused = isTextInput(window->focusWidget());
    // True swallows the press before the focused control sees it.
    return PopoverKeyHandler::handle(key, m_env.store, m_env.appState, m_env.settings, m_quit);
}

// Null is not text input, read-only editors do not count, a combo box counts only while it is
// editable, and every spin box counts.
bool isTextInput(const QWidget* widget) {
    if (widget == nullptr)
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

}  // namespace popover
