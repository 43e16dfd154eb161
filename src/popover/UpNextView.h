#pragma once

#include "core/ClockTimer.h"
#include "core/Date.h"
#include "model/AccessStatus.h"
#include "model/ODCalendar.h"
#include "popover/AgendaSection.h"
#include "popover/AgendaStack.h"
#include "popover/EventRowContent.h"

#include <QHash>
#include <QWidget>

#include <vector>

namespace app {
class AppSettings;
class AppState;
}  // namespace app
namespace platform {
class Workspace;
}
namespace store {
class CalendarStore;
}

namespace popover {

class EventRowView;

// The agenda of the day selected in the month grid: a heading, the all-day
// events as pills, a line standing for the events already over (which opens
// into their rows), the timed events as rows with the ongoing or next one
// highlighted, and a closing note; for today, tomorrow follows when it has
// something on. An empty day offers the next event; with no calendar switched
// on the agenda asks the user to choose some. It is redrawn at the start of
// every minute and whenever the store, the selection or the settings change,
// while it shows: hidden (the popover closed), it only notes that it is out of
// date, and is redrawn when it shows again.
class UpNextView : public QWidget {
    Q_OBJECT

public:
    UpNextView(store::CalendarStore& store, app::AppState& appState, app::AppSettings& settings,
               platform::Workspace& workspace, QWidget* parent = nullptr);
    ~UpNextView() override;

    // The minute the agenda shows.
    core::Date now() const { return m_now; }
    const std::vector<AgendaSection>& sections() const { return m_sections; }
    bool showsNoCalendarsPrompt() const { return m_noCalendars; }
    // Whether the events already over are shown as rows; one flag for every section.
    bool showsEarlier() const { return m_showEarlier; }
    void setShowEarlier(bool show);
    // How many times the agenda has worked out what it shows: at every minute it shows, and for each change.
    int redraws() const { return m_redraws; }

    // The highlighted row, when one is shown.
    EventRowView* highlightedRow() const;

    // Hidden, lets every piece go (a busy day's rows hold megabytes) and draws the day anew when it shows again.
    // Returns whether there were pieces to let go; shown, it keeps them.
    bool letGoOfPieces();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using Pieces = QHash<QString, QWidget*>;
    // What the next turn does: nothing, make the pieces the last drawing left, or work everything out anew.
    enum class Scheduled { nothing, leftPieces, redraw };

    // Works out the sections anew and draws them; hidden, only notes that the agenda is out of date.
    void redraw();
    void drawAnew();
    // Places the pieces of the sections worked out last, making as many new ones as one turn may. `continuing`: the
    // last drawing left pieces to make and nothing changed since.
    void draw(bool continuing = false);
    // Redraws once the changes that arrive together have all arrived.
    void scheduleRedraw();
    // Draws again a turn later, where this drawing left pieces to be made.
    void scheduleLeftPieces();
    void schedule(Scheduled what);
    void runScheduled();
    void scheduleTick();
    void addSection(const AgendaSection& section, Pieces& old);
    void addEmptyDay(const AgendaSection& section, Pieces& old);
    void addEarlier(const AgendaSection& section, Pieces& old);
    void addNoCalendarsPrompt(Pieces& old);
    EventRowView* addRow(const QString& key, const EventRowInput& input, Pieces& old, bool& created);
    // The widget kept under `key` from the last drawing, or a new one; placed next. nullptr when no more may be made
    // in this drawing.
    template <class T, class Make>
    T* piece(const QString& key, Pieces& old, Make make, bool* created = nullptr);
    // Continuing a drawing: places the next of the pieces the last one placed before the first it left, as it is, when
    // it is the one under `key` (a row: of the event `rowOf`); false once they are all placed or one differs.
    QWidget* reusePlaced(const QString& key, Pieces& old);
    bool reusePlacedRow(const QString& rowOf, Pieces& old);
    void place(const QString& key, QWidget* widget);
    // Places the pieces anew; tells the screen when its pieces or the agenda's height changed.
    void relayout(bool piecesChanged);
    void openEvent(const QString& id);

    store::CalendarStore& m_store;
    app::AppState& m_appState;
    app::AppSettings& m_settings;
    platform::Workspace& m_workspace;
    AgendaStack m_stack;
    core::ClockTimer m_tick;
    Pieces m_pieces;
    // The pieces of the drawing under way, top to bottom, and their keys.
    std::vector<QWidget*> m_order;
    std::vector<QString> m_orderKeys;
    // The last drawing's, while one continues it: how many of them are still to be placed as they are, and how many it
    // placed before the first piece it left to make.
    std::vector<QWidget*> m_before;
    std::vector<QString> m_beforeKeys;
    size_t m_reusable = 0;
    size_t m_placedBeforeLeft = 0;
    std::vector<AgendaSection> m_sections;
    core::Date m_now;
    // The wall clock when the sections were worked out, which the rows of events already over are measured against.
    core::Date m_drawnAt;
    model::AccessStatus m_drawnAccess = model::AccessStatus::notDetermined;
    // The calendars it was drawn with, and whether the store was still reading them: a sync's read announces the
    // calendars as it starts, mostly unchanged, and its events only once they are read.
    std::vector<model::ODCalendar> m_drawnCalendars;
    bool m_drawnWhileLoading = false;
    bool m_noCalendars = false;
    bool m_showEarlier = false;
    // The day the earlier group was folded for.
    core::Date m_selectedDate;
    // Set while a click opens the earlier group, so its rows fade in.
    bool m_fadeInEarlier = false;
    Scheduled m_scheduled = Scheduled::nothing;
    // Something changed while the agenda was hidden: it is redrawn when it shows.
    bool m_outOfDate = false;
    // The pieces left for a later turn are rows of an earlier group being opened.
    bool m_fadeInLeftPieces = false;
    // How many pieces this drawing may still make, and whether it left some to make.
    int m_piecesToMake = 0;
    bool m_piecesLeft = false;
    int m_redraws = 0;
    int m_drawnHeight = -1;
};

}  // namespace popover
