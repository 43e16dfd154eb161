/*
 * Holds the event editor's state for one existing or new event and carries it to the store.
 * Nothing is read until appear() calls load(): an existing event fills m_draft from the store, a
 * new one comes from a pending draft or from the start time. m_original is the loaded copy that
 * every change is measured against, and the same copy is sent as the basis of each update or
 * delete. The repetition (m_recurrence/m_originalRecurrence) and the link text (m_urlText) are
 * kept outside the draft, so every comparison and merge handles them apart. followStore() merges
 * outside changes into the fields the user has not touched, and save() picks create, update,
 * prompt or just leave.
 */
#include "editor/EventEditorModel.h"

#include "editor/EditorDrafts.h"
#include "editor/EditorSpan.h"
#include "editor/EditorTexts.h"
#include "model/CalendarStoreError.h"
#include "platform/eventstore/EventStoreError.h"
#include "state/AppSettings.h"
#include "store/CalendarStore.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace editor {

namespace {

// An emptied field becomes none, so clearing a location that was loaded as none leaves the draft
// equal to the original again. A text of spaces only is kept as it is.
std::optional<QString> optionalText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Only spaces and tabs: a pasted link keeps its line breaks, which then make it no link.
QString trimmedOfBlanks(const QString& text) {
    // Example: "\t a b \t" gives "a b", while "a\n" stays "a\n" because the line break is not a
    // blank.
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    // Stops at `from`, so a text of blanks only gives an empty slice and never a negative length.
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from);
}

}  // namespace

// Connected before anything is loaded; followStore() ignores signals until load() has run.
EventEditorModel::EventEditorModel(std::optional<QString> eventID, std::optional<core::Date> initialStart,
                                   store::CalendarStore& store, app::AppState& appState,
                                   const app::AppSettings& settings, QObject* parent)
    : QObject(parent),
      m_eventID(std::move(eventID)),
      m_initialStart(initialStart),
      m_store(store),
      m_appState(appState),
      m_settings(settings) {
    // A sync or another program may change the event while it is edited.
    connect(&m_store, &store::CalendarStore::eventsChanged, this, &EventEditorModel::followStore);
}

// Runs whether or not disappear() already gave the key back.
EventEditorModel::~EventEditorModel() {
    // The handler points at this object; the state outlives it.
    m_appState.removeEscapeHandler(m_escapeToken);
}

// --- Lifecycle ------------------------------------------------------------------------------------

void EventEditorModel::appear() {
    // Each appear installs a fresh handler and keeps its token for disappear() and the destructor.
    // Loading happens only once, so coming back to the screen keeps the user's edits.
    m_escapeToken = m_appState.installEscapeHandler([this] { return handleEscape(); });
    if (!m_loaded)
        load();
}

void EventEditorModel::disappear() {
    m_appState.removeEscapeHandler(m_escapeToken);
    m_escapeToken = 0;
}

// Set first, so appear() never loads twice, even when the event turns out to be missing.
void EventEditorModel::load() {
    m_loaded = true;
    if (m_eventID) {
        m_event = m_store.event(*m_eventID);
        if (!m_event) {
            // The draft and original stay default, and save() refuses anything while m_missing is
            // set.
            m_missing = true;
            emit missingChanged();
            emit loadedChanged();
            return;
        }
        m_draft = model::EventDraft::fromEvent(*m_event);
        m_recurrence = m_originalRecurrence = m_event->recurrence;
    } else {
        loadNewDraft();
    }
    // Made from the loaded draft before the original is copied, so urlTextIsUnchanged() is true
    // straight after loading.
    m_urlText = link::displayText(m_draft.url);
    // Copied after loadNewDraft() picked the calendar, so a freshly made draft reports no changes.
    m_original = m_draft;
    emit eventChanged();
    emit draftChanged();
    emit recurrenceChanged();
    emit urlTextChanged();
    // Emitted last, so listeners of loadedChanged find every other value already in place.
    emit loadedChanged();
}

void EventEditorModel::followStore() {
    if (!m_loaded || !m_event || !m_eventID)
        return;
    // Gone, the form keeps what it shows: a save then says the event no longer exists.
    const std::optional<model::ODEvent> now = m_store.currentEvent(*m_eventID);
    // The store's copy either vanished or matches what was read, so there is nothing to merge.
    if (!now || *now == *m_event)
        return;
    model::EventDraft current = model::EventDraft::fromEvent(*now);
    // Repetition is copied into all three drafts so differingFields and withFields treat it like
    // any other field.
    current.recurrence = now->recurrence;
    model::EventDraft shown = m_draft;
    shown.recurrence = m_recurrence;
    model::EventDraft original = m_original;
    original.recurrence = m_originalRecurrence;
    // What the user has not touched shows the event as it is now, and a save then leaves it so; what the user did
    // change keeps the value it was changed from, against which a save tells another program's change.
    model::DraftFields untouched = model::kAllDraftFields & ~model::differingFields(original, shown);
    // Typing only changes m_urlText and not m_draft.url, so the draft comparison would miss an
    // edited link. Here it counts as touched.
    if (!urlTextIsUnchanged())
        untouched &= ~model::DraftFields(model::DraftField::url);
    original = model::withFields(original, current, untouched);
    shown = model::withFields(shown, current, untouched);

    // The repetition is held apart from the drafts.
    const bool recurrenceMoves = shown.recurrence != m_recurrence;
    // value_or keeps the old repetition when the merged draft carries none.
    m_originalRecurrence = original.recurrence.value_or(m_originalRecurrence);
    m_recurrence = shown.recurrence.value_or(m_recurrence);
    // Afterwards both drafts get back the draft's own recurrence field, so it cannot make m_draft
    // and m_original look different.
    original.recurrence = m_draft.recurrence;
    shown.recurrence = m_draft.recurrence;

    // The event is updated before the draft, so draftChanged handlers read the new event.
    m_event = now;
    emit eventChanged();
    m_original = original;
    const QString urlText = link::displayText(original.url);
    // The link text is replaced only when the user has not touched it and the merged URL displays
    // differently.
    if (untouched.testFlag(model::DraftField::url) && urlText != m_urlText) {
        m_urlText = urlText;
        emit urlTextChanged();
    }
    if (recurrenceMoves)
        emit recurrenceChanged();
    setDraft(shown);
}

void EventEditorModel::loadNewDraft() {
    // A draft left behind by another screen takes priority over the start time.
    if (const std::optional<model::EventDraft> pending = m_appState.pendingDraft()) {
        m_draft = *pending;
        // One hand-over serves one editor.
        m_appState.setPendingDraft(std::nullopt);
    } else {
        m_draft = newDraft(m_initialStart.value_or(core::Date::now()));
    }
    // Against an original of none, a repetition brought by the pending draft counts as a change,
    // and finalDraft() writes it.
    m_recurrence = m_draft.recurrence.value_or(model::RecurrenceOption::none);
    m_originalRecurrence = model::RecurrenceOption::none;
    // The store gets both the draft's calendar and the settings' default to choose the calendar
    // from.
    m_draft.calendarID = m_store.calendarForNewEvents({m_draft.calendarID, m_settings.defaultCalendarID()});
    // After the screen has built its title field.
    QMetaObject::invokeMethod(
        this, [this] { setTitleFocused(true); }, Qt::QueuedConnection);
}

// --- Derived values -------------------------------------------------------------------------------

bool EventEditorModel::readOnly() const {
    // A new event has no m_event, so it is never read-only.
    return m_event && !m_event->canEdit;
}

std::optional<QString> EventEditorModel::readOnlyReason() const {
    if (!readOnly())
        return std::nullopt;
    return m_store.readOnlyReason(*m_event);
}

std::optional<core::TimeZone> EventEditorModel::foreignTimeZone() const {
    if (!m_event || !m_event->timeZone)
        return std::nullopt;
    // Zones that agree at that moment show the same clock, whatever they are called.
    const core::TimeZone& zone = *m_event->timeZone;
    // Only the offsets at the draft's start are compared. Example: a zone at +01:00 against a
    // local +01:00 gives none, even when the zones have different names.
    if (zone.secondsFromGMT(m_draft.start) == core::TimeZone::current().secondsFromGMT(m_draft.start))
        return std::nullopt;
    return zone;
}

core::TimeZone EventEditorModel::editingTimeZone() const {
    return foreignTimeZone().value_or(core::TimeZone::current());
}

core::Calendar EventEditorModel::dayCalendar() const {
    // The event's own clock even while it agrees with this computer's: a season
    // later they part, and a day counted on this computer's clock would move a
    // Lagos 09:00 to 08:00 across Berlin's change to summer time.
    core::Calendar calendar;
    // A new event, or one without a zone, counts days on this computer's clock.
    calendar.setTimeZone(m_event && m_event->timeZone ? *m_event->timeZone : core::TimeZone::current());
    return calendar;
}

core::Date EventEditorModel::sameDayOnDayCalendar(core::Date day) const {
    // The screen's clock agrees with the day calendar's at the draft's start, but
    // not necessarily at a moment picked weeks away.
    core::Calendar shown;
    shown.setTimeZone(editingTimeZone());
    // Example: on a Berlin screen, a click at 23:30 on 3 March gives the components of 3 March,
    // which become 12:00 on 3 March on the event's calendar.
    const core::DateComponents picked = shown.components(day);
    core::DateComponents noon;
    noon.year = picked.year;
    noon.month = picked.month;
    noon.day = picked.day;
    noon.hour = 12;
    // If the day calendar cannot form that date, the picked moment is used unchanged.
    return dayCalendar().date(noon).value_or(day);
}

core::Calendar EventEditorModel::editingCalendar() const {
    // Its weeks start on the day the popover's month grid starts them.
    core::Calendar calendar = m_settings.calendar();
    calendar.setTimeZone(editingTimeZone());
    return calendar;
}

bool EventEditorModel::isMultiDay() const {
    return span::isMultiDay(m_draft, dayCalendar());
}

std::optional<model::MeetingLink> EventEditorModel::meeting() const {
    // Only spaces and tabs are trimmed before parsing; the location and the notes go to the
    // detector as stored.
    return model::MeetingLinkDetector::detect(link::parse(trimmedOfBlanks(m_urlText)), m_draft.location, m_draft.notes);
}

std::optional<QUrl> EventEditorModel::normalizedURL() const {
    // Re-parsing the text of a loaded link could change it ("mailto:" would gain
    // "https://", odd escapes would be redone): an untouched field keeps it as it is.
    if (urlTextIsUnchanged())
        return m_original.url;
    // This is the only path where typed text becomes a URL.
    return link::normalize(m_urlText).url;
}

bool EventEditorModel::urlTextIsInvalid() const {
    // Unchanged text is never called invalid, even when the loaded URL would not survive
    // normalizing.
    return !urlTextIsUnchanged() && link::normalize(m_urlText).invalid;
}

bool EventEditorModel::urlTextIsUnchanged() const {
    // trimmed() also strips line breaks, so "link\n" still counts as the loaded "link".
    return m_urlText.trimmed() == link::displayText(m_original.url).trimmed();
}

bool EventEditorModel::hasChanges() const {
    // The repetition and the link live outside m_draft, so each is compared separately; the link
    // is compared in its normalized form.
    return m_draft != m_original || m_recurrence != m_originalRecurrence || normalizedURL() != m_original.url;
}

model::EventDraft EventEditorModel::finalDraft() const {
    model::EventDraft draft = m_draft;
    // A title the user left alone stays as stored, spaces and all.
    if (!m_eventID || m_draft.title != m_original.title)
        draft.title = m_draft.title.trimmed();
    if (draft.title.isEmpty())
        draft.title = m_eventID ? m_original.title : u"New event"_s;
    draft.url = normalizedURL();
    // An end before the start is raised to the start.
    draft.end = std::max(draft.start, draft.end);
    // Without a change the repetition is not written, so a rule this editor cannot
    // show (every third Tuesday) survives an edit of the title.
    const model::RecurrenceOption unchanged = m_eventID ? m_originalRecurrence : model::RecurrenceOption::none;
    // For a new event, none is the unchanged value, so a new event without repetition writes none
    // of it.
    draft.recurrence = m_recurrence == unchanged ? std::nullopt : std::optional(m_recurrence);
    return draft;
}

std::optional<model::ODCalendar> EventEditorModel::calendar() const {
    if (!m_draft.calendarID)
        return std::nullopt;
    // Empty when the store does not know the id.
    return m_store.calendar(*m_draft.calendarID);
}

QString EventEditorModel::calendarTitle() const {
    if (const auto known = calendar())
        return known->title;
    if (m_event)
        return m_event->calendarTitle;
    return u"Calendar"_s;
}

bool EventEditorModel::canChangeCalendar() const {
    // Moving one occurrence of a series to another calendar is not offered.
    return !readOnly() && !(m_eventID && m_event && m_event->isRecurring);
}

QString EventEditorModel::alertLabel() const {
    // An alert goes off here, whatever the event's own clock.
    return texts::alertLabel(m_draft, core::TimeZone::current());
}

bool EventEditorModel::alertIsChosen(std::optional<double> offset) const {
    // An alarm at a fixed date is none of the choices.
    if (m_draft.fixedAlert)
        return false;
    if (m_draft.alarmOffsets.empty())
        return !offset;
    // Only the first offset is compared. Example: offsets {-600, -3600} show the choice -600 as
    // checked.
    return offset == m_draft.alarmOffsets.front();
}

std::optional<QString> EventEditorModel::timeZoneChip() const {
    const auto zone = foreignTimeZone();
    if (!zone)
        return std::nullopt;
    return texts::timeZoneChip(*zone, m_draft.start, m_draft.isAllDay, core::TimeZone::current());
}

std::optional<QString> EventEditorModel::timeZoneHelp() const {
    const auto zone = foreignTimeZone();
    if (!zone)
        return std::nullopt;
    return texts::timeZoneHelp(*zone, m_draft.start, m_draft.end, core::TimeZone::current());
}

bool EventEditorModel::canShowLocationOnMap() const {
    // Needs a non-empty location that the detector does not recognize as a meeting.
    return m_draft.location && !m_draft.location->isEmpty() && !model::MeetingLinkDetector::detect(*m_draft.location);
}

int EventEditorModel::lengthInMinutes() const {
    return span::lengthInMinutes(m_draft);
}

// --- Edits ----------------------------------------------------------------------------------------

template <class Edit>
void EventEditorModel::editDraft(Edit&& edit) {
    // Every draft edit goes through here. setDraft() then signals only when the edit really
    // changed something.
    if (readOnly())
        return;
    model::EventDraft draft = m_draft;
    edit(draft);
    setDraft(draft);
}

// followStore() also calls this directly, so outside changes reach a read-only form.
void EventEditorModel::setDraft(const model::EventDraft& draft) {
    if (draft == m_draft)
        return;
    m_draft = draft;
    emit draftChanged();
}

void EventEditorModel::setTitle(const QString& title) {
    editDraft([&](model::EventDraft& d) { d.title = title; });
}

void EventEditorModel::setLocation(const QString& location) {
    editDraft([&](model::EventDraft& d) { d.location = optionalText(location); });
}

void EventEditorModel::setNotes(const QString& notes) {
    editDraft([&](model::EventDraft& d) { d.notes = optionalText(notes); });
}

void EventEditorModel::setURLText(const QString& text) {
    // Only the text is stored; the draft's url changes only when finalDraft() normalizes it.
    if (readOnly() || text == m_urlText)
        return;
    m_urlText = text;
    emit urlTextChanged();
}

void EventEditorModel::setCalendarID(const QString& calendarID) {
    // This check comes before editDraft()'s read-only check; a repeating existing event keeps its
    // calendar.
    if (!canChangeCalendar())
        return;
    editDraft([&](model::EventDraft& d) { d.calendarID = calendarID; });
}

void EventEditorModel::setRecurrence(model::RecurrenceOption recurrence) {
    if (readOnly() || recurrence == m_recurrence)
        return;
    m_recurrence = recurrence;
    emit recurrenceChanged();
}

void EventEditorModel::chooseAlert(std::optional<double> offset) {
    editDraft([&](model::EventDraft& d) {
        // Replaces the whole offset list. Clearing the fixed alarm lets alertIsChosen() check the
        // new choice.
        d.alarmOffsets = offset ? std::vector{*offset} : std::vector<double>{};
        d.fixedAlert.reset();
    });
}

void EventEditorModel::setAllDay(bool allDay) {
    const core::Calendar calendar = dayCalendar();
    editDraft([&](model::EventDraft& d) { span::setAllDay(d, allDay, calendar); });
}

void EventEditorModel::moveDay(core::Date day) {
    const core::Calendar calendar = dayCalendar();
    // The picked moment is first moved onto the day calendar, so span::moveDay receives a date
    // counted in the event's zone.
    const core::Date target = sameDayOnDayCalendar(day);
    editDraft([&](model::EventDraft& d) { span::moveDay(d, target, calendar); });
}

void EventEditorModel::setStartKeepingDuration(core::Date start) {
    editDraft([&](model::EventDraft& d) { span::setStartKeepingDuration(d, start); });
}

void EventEditorModel::setEnd(core::Date end) {
    const core::Calendar calendar = dayCalendar();
    editDraft([&](model::EventDraft& d) { span::setEnd(d, end, calendar); });
}

void EventEditorModel::chooseEnd(core::Date end) {
    // A timed end is a moment and goes straight to setEnd(); an all-day end is a day and is
    // converted first, like moveDay().
    if (!m_draft.isAllDay) {
        setEnd(end);
        return;
    }
    const core::Calendar calendar = dayCalendar();
    const core::Date day = sameDayOnDayCalendar(end);
    editDraft([&](model::EventDraft& d) { span::setAllDayEnd(d, day, calendar); });
}

void EventEditorModel::setLengthInMinutes(int minutes) {
    editDraft([&](model::EventDraft& d) { span::setLengthInMinutes(d, minutes); });
}

// --- Pop-overs and focus --------------------------------------------------------------------------

void EventEditorModel::setFlag(bool& flag, bool value, void (EventEditorModel::*changed)()) {
    if (flag == value)
        return;
    flag = value;
    // Emits through the member pointer only when the flag actually flips.
    emit(this->*changed)();
}

void EventEditorModel::setShowTime(bool shown) {
    // Closing is always allowed; only opening is refused while read-only.
    if (!(shown && readOnly()))
        setFlag(m_showTime, shown, &EventEditorModel::showTimeChanged);
}

void EventEditorModel::setShowStart(bool shown) {
    if (!(shown && readOnly()))
        setFlag(m_showStart, shown, &EventEditorModel::showStartChanged);
}

void EventEditorModel::setShowEnd(bool shown) {
    if (!(shown && readOnly()))
        setFlag(m_showEnd, shown, &EventEditorModel::showEndChanged);
}

void EventEditorModel::setShowAttendees(bool shown) {
    setFlag(m_showAttendees, shown, &EventEditorModel::showAttendeesChanged);
}

void EventEditorModel::setTitleFocused(bool focused) {
    setFlag(m_titleFocused, focused, &EventEditorModel::titleFocusedChanged);
}

// --- Actions --------------------------------------------------------------------------------------

void EventEditorModel::save() {
    // An open prompt blocks a second save until it is answered or cancelled.
    if (!m_loaded || m_missing || readOnly() || m_prompt)
        return;
    // Cleared first, so an earlier failure does not stay shown after a retry.
    setErrorText(std::nullopt);
    if (!checkURL())
        return;
    if (!m_eventID) {
        const model::EventDraft draft = finalDraft();
        if (runStoreCall([&] { m_store.create(draft); })) {
            // The main screen opens on the new event's day.
            m_appState.setSelectedDate(core::Calendar::current().startOfDay(draft.start));
            m_appState.setDisplayedMonth(draft.start);
            leave();
        }
        return;
    }
    // An existing event with nothing changed just leaves, without calling the store.
    if (!hasChanges()) {
        leave();
        return;
    }
    const bool repeating = m_event && m_event->isRecurring;
    const bool recurrenceChanged = m_recurrence != m_originalRecurrence;
    // A repeating event whose repetition is unchanged asks which occurrences to change. Example: a
    // series retitled gives the prompt; the same series made daily goes straight to futureEvents.
    if (repeating && !recurrenceChanged) {
        setTitleFocused(false);
        setPrompt(Prompt::save);
        return;
    }
    // A new repetition always starts from this occurrence on.
    performUpdate(repeating || recurrenceChanged ? model::EditSpan::futureEvents : model::EditSpan::thisEvent);
}

void EventEditorModel::requestDelete() {
    // Allowed for existing events only, and not while a prompt is open.
    if (readOnly() || !m_eventID || m_prompt)
        return;
    // Anything not known to repeat is deleted at once as thisEvent.
    if (!m_event || !m_event->isRecurring) {
        performDelete(model::EditSpan::thisEvent);
        return;
    }
    setTitleFocused(false);
    setPrompt(Prompt::deleteEvent);
}

void EventEditorModel::performUpdate(model::EditSpan span) {
    // The link is checked again because this can also be reached from the prompt.
    if (!m_eventID || !checkURL())
        return;
    const model::EventDraft draft = finalDraft();
    // The basis is the event as the form last read it, so the store can notice another program's
    // changes.
    const model::EventDraft basis = readDraft();
    std::optional<QString> conflictText;
    const bool saved = runStoreCall([&] {
        try {
            m_store.update(*m_eventID, draft, span, basis);
        } catch (const model::EditConflictError& conflict) {
            // The user has seen that another program changed these: the next save puts the user's values over
            // what it wrote. The repetition is held apart from the draft.
            const model::DraftFields fields = conflict.fields();
            // Only a repetition the conflict actually carries replaces m_originalRecurrence.
            if (fields.testFlag(model::DraftField::repetition) && conflict.current().recurrence)
                m_originalRecurrence = *conflict.current().recurrence;
            m_original = model::withFields(m_original, conflict.current(),
                                           fields & ~model::DraftFields(model::DraftField::repetition));
            conflictText = conflictMessage(conflict);
            // Rethrown so the failure still reaches runStoreCall() and the form stays open.
            throw;
        }
    });
    if (conflictText)
        setErrorText(conflictText);
    if (saved)
        leave();
}

void EventEditorModel::performDelete(model::EditSpan span) {
    if (!m_eventID)
        return;
    // The delete sends the same basis as an update.
    if (runStoreCall([&] { m_store.deleteEvent(*m_eventID, span, readDraft()); }))
        leave();
}

model::EventDraft EventEditorModel::readDraft() const {
    model::EventDraft read = m_original;
    // The original repetition is folded in here because m_original does not carry it.
    read.recurrence = m_originalRecurrence;
    return read;
}

void EventEditorModel::choosePromptSpan(model::EditSpan span) {
    if (!m_prompt)
        return;
    const Prompt answered = *m_prompt;
    // Closed before the store call, so a failure shows its error with the prompt already gone.
    setPrompt(std::nullopt);
    if (answered == Prompt::deleteEvent)
        performDelete(span);
    else
        performUpdate(span);
}

void EventEditorModel::cancelPrompt() {
    setPrompt(std::nullopt);
}

QString EventEditorModel::promptActionTitle() const {
    return m_prompt == Prompt::deleteEvent ? u"Delete"_s : u"Save"_s;
}

void EventEditorModel::close() {
    leave();
}

bool EventEditorModel::handleEscape() {
    // The prompt takes priority; pop-overs stay open until the next Escape.
    if (m_prompt) {
        setPrompt(std::nullopt);
        return true;
    }
    // False tells the caller that Escape closed nothing here.
    if (!(m_showTime || m_showStart || m_showEnd || m_showAttendees))
        return false;
    setShowTime(false);
    setShowStart(false);
    setShowEnd(false);
    setShowAttendees(false);
    return true;
}

void EventEditorModel::setPrompt(std::optional<Prompt> prompt) {
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    emit promptChanged();
}

void EventEditorModel::setErrorText(const std::optional<QString>& text) {
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

bool EventEditorModel::checkURL() {
    // Unchanged or valid text passes.
    if (!urlTextIsInvalid())
        return true;
    // Saving would drop the event's link without a word; the user fixes or clears the text.
    setErrorText(u"The video link is not a valid URL."_s);
    return false;
}

QString EventEditorModel::conflictMessage(const model::EditConflictError& conflict) const {
    std::vector<std::pair<model::DraftField, QString>> onDisk;
    // Walks the single-bit values from 1 up to the value of all fields, so fields are listed in
    // the order of their bits. Example: with a mask of 0xFF, that is 1, 2, 4 and so on up to 128.
    for (int bit = 1; bit <= model::kAllDraftFields.toInt(); bit <<= 1) {
        const auto field = static_cast<model::DraftField>(bit);
        if (conflict.fields().testFlag(field))
            onDisk.emplace_back(field, valueText(field, conflict.current()));
    }
    return texts::conflictMessage(onDisk);
}

QString EventEditorModel::valueText(model::DraftField field, const model::EventDraft& draft) const {
    using model::DraftField;
    switch (field) {
        case DraftField::title:
            return texts::quotedValue(draft.title);
        // A same-day span is summarized; otherwise the two endpoints are joined with an arrow,
        // both on the screen's clock.
        case DraftField::times: {
            const core::TimeZone zone = editingTimeZone();
            if (!span::isMultiDay(draft, dayCalendar()))
                return texts::sameDaySummary(draft, zone);
            return texts::endpointValue(draft.start, draft.isAllDay, zone) + u" \u2192 "_s +
                   texts::endpointValue(draft.end, draft.isAllDay, zone);
        }
        case DraftField::location:
            return texts::quotedValue(draft.location);
        case DraftField::notes:
            return texts::quotedValue(draft.notes);
        case DraftField::url:
            // A missing URL is quoted as none rather than as an empty text.
            return texts::quotedValue(draft.url ? std::optional(link::displayText(draft.url)) : std::nullopt);
        case DraftField::calendar: {
            const std::optional<model::ODCalendar> known =
                draft.calendarID ? m_store.calendar(*draft.calendarID) : std::nullopt;
            // Shows the calendar's title when the store knows it, else the raw id.
            return texts::quotedValue(known ? std::optional(known->title) : draft.calendarID);
        }
        case DraftField::alerts:
            // Alerts are described on this computer's clock, as alertLabel() does.
            return texts::alertLabel(draft, core::TimeZone::current());
        case DraftField::repetition:
            return texts::recurrenceTitle(draft.recurrence.value_or(model::RecurrenceOption::none));
    }
    return QString();
}

template <class Call>
bool EventEditorModel::runStoreCall(Call&& call) {
    // Only LocalizedError is caught and turned into errorText; any other exception carries on to
    // the caller.
    try {
        call();
        return true;
    } catch (const platform::LocalizedError& error) {
        setErrorText(error.errorDescription());
        return false;
    }
}

void EventEditorModel::leave() {
    // Only the route changes; this model's state is left as it is.
    m_appState.setRoute(app::PopoverRoute::main());
}

}  // namespace editor
