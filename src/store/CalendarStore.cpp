#include "store/CalendarStore.h"

#include "store/EventOrdering.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace store {
namespace {

constexpr double kReloadDelaySeconds = 0.3;
// More changed items than this are read in the background like all of them: a first sync brings thousands.
constexpr qsizetype kMostChangesReadHere = 200;
constexpr int kDaysBeforeToday = 42;
constexpr int kDaysAfterToday = 49;
constexpr double kSecondsPerDay = 86400;

// The events of a read as they are published, what the duplicate rule left out of them, and where the series among
// them start.
struct ArrangedEvents {
    std::vector<model::ODEvent> events;
    ordering::LeftOut leftOut;
    SeriesStarts::Read starts;
};

model::ODCalendar toCalendar(const platform::PlatformCalendar& c) {
    return model::ODCalendar{c.calendarIdentifier,
                             c.title,
                             c.color.value_or(model::kDefaultCalendarColor),
                             c.sourceTitle.value_or(QString()),
                             c.allowsContentModifications,
                             c.isSubscribed};
}

std::vector<model::ODCalendar> toCalendars(const std::vector<platform::PlatformCalendar>& list) {
    std::vector<model::ODCalendar> result;
    result.reserve(list.size());
    for (const auto& c : list)
        result.push_back(toCalendar(c));
    return result;
}

// Day arithmetic never fails for real dates; should it, a fixed day length keeps
// the store working.
core::Date addDays(const core::Calendar& calendar, int days, core::Date date) {
    return calendar.dateByAdding(core::CalendarUnit::Day, days, date).value_or(date + days * kSecondsPerDay);
}

bool covers(const core::DateInterval& outer, const core::DateInterval& inner) {
    return inner.start >= outer.start && inner.end() <= outer.end();
}

core::DateInterval united(const core::DateInterval& a, const core::DateInterval& b) {
    const core::Date start = std::min(a.start, b.start);
    return core::DateInterval{start, std::max(a.end(), b.end()) - start};
}

// Whether events(start, end) of the calendar database returns the event for that interval.
bool isReadFor(const platform::PlatformEvent& event, const core::DateInterval& interval) {
    if (!event.startDate)
        return false;
    const core::Date start = *event.startDate;
    const core::Date end = event.endDate.value_or(start);
    if (end > start)
        return start < interval.end() && end > interval.start;
    return start >= interval.start && start < interval.end();
}

// Makes the events of one read as fromPlatform does, each occurrence of a series from the one made before it: they
// differ only in where they fall, so each shares that one's texts, people and meeting link, where made anew it held
// copies of its own and had its texts searched for a link again.
class EventMaker {
public:
    struct Made {
        std::vector<model::ODEvent> events;
        SeriesStarts::Read starts;
    };

    explicit EventMaker(size_t expected = 0) { m_events.reserve(expected); }

    void expect(size_t count) { m_events.reserve(count); }

    void add(const platform::PlatformEvent& source, const model::ODEvent* earlier = nullptr) {
        if (!source.hasRecurrenceRules()) {
            m_events.push_back(model::ODEvent::fromPlatform(source, earlier));
            return;
        }
        const QString series = model::ODEvent::identifierOf(source);
        if (const auto sibling = m_lastOfSeries.constFind(series); sibling != m_lastOfSeries.cend()) {
            if (std::optional<model::ODEvent> made =
                    model::ODEvent::fromOccurrenceOf(source, sibling->source, m_events[sibling->index])) {
                m_events.push_back(std::move(*made));
                return;
            }
        }
        m_events.push_back(model::ODEvent::fromPlatform(source, earlier));
        // A copy: the events of a read may be handed over one at a time, each gone once it is made. Its texts are
        // shared with the event made of it.
        m_lastOfSeries.insert(series, Sibling{source, m_events.size() - 1});
        if (source.seriesStart)
            m_starts.insert(series, SeriesStarts::Start{*source.seriesStart, source.recurrenceRules});
    }

    Made take() {
        m_lastOfSeries.clear();
        return Made{std::move(m_events), std::move(m_starts)};
    }

private:
    struct Sibling {
        platform::PlatformEvent source;
        size_t index = 0;
    };
    std::vector<model::ODEvent> m_events;
    QHash<QString, Sibling> m_lastOfSeries;
    SeriesStarts::Read m_starts;
};

// Makes each event of a read as the calendar database hands it over, so that its platform event is gone before the
// next one is made, and hands what `finish` makes of them all to the main thread.
template <typename Out>
class MadeEvents final : public platform::EventSink {
public:
    using Wanted = std::function<bool(const platform::PlatformEvent&)>;
    using Finish = std::function<Out(EventMaker::Made)>;

    MadeEvents(std::shared_ptr<Handoff<Out>> result, Finish finish, Wanted wanted = nullptr)
        : m_result(std::move(result)), m_finish(std::move(finish)), m_wanted(std::move(wanted)) {}

    void expect(size_t count) override {
        // Most of a read that is picked from may be left out.
        if (!m_wanted)
            m_made.expect(count);
    }
    void take(platform::PlatformEvent&& event) override {
        if (!m_wanted || m_wanted(event))
            m_made.add(event);
    }
    void finish() override {
        Out out = m_finish(m_made.take());
        // Before the main thread may take the result: `finish` may hold what the main thread changes from then on.
        m_finish = nullptr;
        m_result->put(std::move(out));
    }

private:
    EventMaker m_made;
    std::shared_ptr<Handoff<Out>> m_result;
    Finish m_finish;
    Wanted m_wanted;
};

}  // namespace

// What a read in the background started from: its events are published only onto what it was started next to.
struct CalendarStore::BackgroundRead {
    LoadSource source;
    quint64 eventsGeneration = 0;
    QFuture<std::vector<platform::PlatformEvent>> fetch;
    // From a calendar database that hands its events over one at a time (`fetch` is left unstarted then): whether
    // they were all made.
    std::optional<QFuture<void>> made;
    std::shared_ptr<Handoff<ArrangedEvents>> events = std::make_shared<Handoff<ArrangedEvents>>();
    // Null when the events were made at once.
    std::unique_ptr<QFutureWatcher<void>> watcher;
};

// The read of added days under way, and where the merged events arrive.
struct CalendarStore::RangeJob {
    struct Merged {
        // Null when no events were added.
        std::shared_ptr<std::vector<model::ODEvent>> events;
        ordering::LeftOut leftOut;
        SeriesStarts::Read starts;
    };
    std::shared_ptr<Handoff<Merged>> merged = std::make_shared<Handoff<Merged>>();
    std::unique_ptr<QFutureWatcher<void>> watcher = std::make_unique<QFutureWatcher<void>>();
};

CalendarStore::CalendarStore(platform::EventStore& eventStore, platform::SystemEvents* systemEvents, QObject* parent)
    : QObject(parent),
      m_ek(eventStore),
      m_eventAccess(model::accessStatus(eventStore.authorizationStatus(platform::EntityType::Event))),
      m_reminderAccess(model::accessStatus(eventStore.authorizationStatus(platform::EntityType::Reminder))),
      m_events(std::make_shared<std::vector<model::ODEvent>>()),
      m_loadedRange(windowAround(core::Date::now())),
      m_wantedRange(m_loadedRange) {
    connect(&m_reloadTimer, &core::ClockTimer::timeout, this, [this] { reloadFrom(EventRead::inBackground); });
    connect(&m_ek, &platform::EventStore::changed, this, &CalendarStore::scheduleReload, Qt::QueuedConnection);
    // Not coalesced like data changes: access switched off must empty the lists now.
    connect(&m_ek, &platform::EventStore::accessChanged, this, &CalendarStore::reload, Qt::QueuedConnection);
    if (systemEvents)
        connect(systemEvents, &platform::SystemEvents::dayChanged, this, &CalendarStore::handleDayChanged,
                Qt::QueuedConnection);
    reload();
}

CalendarStore::~CalendarStore() = default;

core::DateInterval CalendarStore::windowAround(core::Date now) {
    const core::Calendar calendar;
    const core::Date today = calendar.startOfDay(now);
    const core::Date start = addDays(calendar, -kDaysBeforeToday, today);
    const core::Date end = addDays(calendar, kDaysAfterToday, today);
    return core::DateInterval{start, end - start};
}

void CalendarStore::setLastError(const std::optional<QString>& message) {
    m_lastError = message;
    emit lastErrorChanged();
}

// --- Access ------------------------------------------------------------------------------------

bool CalendarStore::isAccessDenied() const {
    return m_eventAccess == model::AccessStatus::denied || m_eventAccess == model::AccessStatus::restricted ||
           m_eventAccess == model::AccessStatus::writeOnly;
}

void CalendarStore::updateAccess() {
    m_eventAccess = model::accessStatus(m_ek.authorizationStatus(platform::EntityType::Event));
    emit eventAccessChanged();
    m_reminderAccess = model::accessStatus(m_ek.authorizationStatus(platform::EntityType::Reminder));
    emit reminderAccessChanged();
}

void CalendarStore::requestAccess(std::function<void(bool)> done) {
    QPointer<CalendarStore> self(this);
    m_ek.requestFullAccess(platform::EntityType::Event,
                           [self, done = std::move(done)](bool granted, const std::optional<QString>& error) {
                               if (self)
                                   self->finishAccessRequest(platform::EntityType::Event, granted, error, done);
                           });
}

void CalendarStore::requestRemindersAccess(std::function<void(bool)> done) {
    QPointer<CalendarStore> self(this);
    m_ek.requestFullAccess(platform::EntityType::Reminder,
                           [self, done = std::move(done)](bool granted, const std::optional<QString>& error) {
                               if (self)
                                   self->finishAccessRequest(platform::EntityType::Reminder, granted, error, done);
                           });
}

void CalendarStore::finishAccessRequest(platform::EntityType entity, bool granted, const std::optional<QString>& error,
                                        const std::function<void(bool)>& done) {
    if (error)
        setLastError(error);
    updateAccess();
    reload();
    // A message may come with access that is held all the same (an answer kept only until the app quits).
    const bool held = (entity == platform::EntityType::Event ? m_eventAccess : m_reminderAccess) ==
                      model::AccessStatus::fullAccess;
    if (done)
        done(granted && (!error || held));
}

// --- Loading -----------------------------------------------------------------------------------

// A burst of change notices (a sync writing many files) ends in one reload, a
// moment after the last of them. The first data of a store that was still
// loading is shown at once: the lists are empty until then.
void CalendarStore::scheduleReload() {
    if (m_readWhileLoading && !m_ek.isLoading()) {
        reloadFrom(EventRead::inBackground);
        return;
    }
    m_reloadTimer.startAt(core::Date::now() + kReloadDelaySeconds);
}

std::optional<CalendarStore::LoadSource> CalendarStore::currentLoadSource() const {
    const std::optional<quint64> version = m_ek.contentVersion();
    if (!version)
        return std::nullopt;
    // Floating times are read in the current zone: the same data reads differently in another.
    return LoadSource{*version,          m_eventAccess,        m_reminderAccess,
                      m_loadedRange,     m_enabledCalendarIDs, core::TimeZone::current().identifier()};
}

void CalendarStore::reload() {
    reloadFrom(EventRead::here);
}

void CalendarStore::reloadFrom(EventRead where) {
    m_reloadTimer.stop();
    updateAccess();
    const std::optional<LoadSource> source = currentLoadSource();
    const bool beingRead = source && m_backgroundRead && m_backgroundRead->source == source;
    bool readInBackground = false;
    if (!beingRead && (!source || source != m_loadedFrom)) {
        // Many changed items (a first sync) are as much work as all of them: that is done in the background.
        const qsizetype mostChanges = where == EventRead::inBackground ? kMostChangesReadHere : -1;
        const ChangesRead changes =
            source && m_loadedFrom ? reloadChangedEvents(*m_loadedFrom, *source, mostChanges) : ChangesRead::none;
        const bool onlyChanges = changes != ChangesRead::none;
        if (changes == ChangesRead::allButDuplicates) {
            // The change is shown at once; the read-only copies it may show or hide follow from the read.
            dropBackgroundRead();
            readListsInBackground(*source);
            readInBackground = true;
        } else if (!onlyChanges && where == EventRead::inBackground && source) {
            readListsInBackground(*source);
            readInBackground = true;
        } else {
            if (!onlyChanges)
                reloadLists();
            dropBackgroundRead();
        }
    }
    // What a read in the background was read from counts once it is published (it may have been at once).
    if (!m_backgroundRead && !readInBackground)
        m_loadedFrom = source;

    m_lastSynced = core::Date::now();
    emit lastSyncedChanged();
    m_isRefreshing = false;
    emit isRefreshingChanged();
}

void CalendarStore::reloadLists() {
    ++m_eventsGeneration;
    dropBackgroundRead();
    m_readWhileLoading = m_ek.isLoading();
    if (m_eventAccess == model::AccessStatus::fullAccess) {
        readCalendars();
        ordering::LeftOut leftOut;
        SeriesStarts::Read starts;
        replaceEvents(std::make_shared<std::vector<model::ODEvent>>(
            readEvents(m_loadedRange, *m_events, nullptr, &leftOut, &starts)));
        m_leftOut = std::move(leftOut);
        m_seriesStarts.publish(starts);
    } else {
        m_calendars.clear();
        emit calendarsChanged();
        replaceEvents(std::make_shared<std::vector<model::ODEvent>>());
        m_leftOut.clear();
        m_seriesStarts.publish({});
    }
    emit eventsChanged();
    readReminderLists();
}

void CalendarStore::readCalendars() {
    m_calendars = toCalendars(m_ek.calendars(platform::EntityType::Event));
    ordering::sortCalendars(m_calendars);
    emit calendarsChanged();
}

void CalendarStore::dropBackgroundRead() {
    const std::unique_ptr<BackgroundRead> dropped = std::move(m_backgroundRead);
    if (!dropped)
        return;
    // What it reads is older than what is published, or than a read started after it.
    dropped->fetch.cancel();
    if (dropped->made)
        dropped->made->cancel();
    if (dropped->watcher) {
        dropped->watcher->disconnect(this);
        // Possibly from inside the watcher's own signal.
        dropped->watcher.release()->deleteLater();
    }
    // The platform events it fetched stay in its future until the last copy of that goes, which is often this one,
    // and what it made may not have been taken: after a sync, tens of thousands of each.
    releaseThrough(m_runner, std::move(dropped->fetch));
    releaseThrough(m_runner, std::move(dropped->events));
}

namespace {

ArrangedEvents arranged(EventMaker::Made made) {
    ArrangedEvents result;
    result.events = ordering::arrangeFetchedEvents(std::move(made.events), core::Calendar(), &result.leftOut);
    result.starts = std::move(made.starts);
    return result;
}

// The events of a read in the background, made as a reload makes them.
ArrangedEvents madeEvents(const std::vector<platform::PlatformEvent>& fetched) {
    EventMaker events(fetched.size());
    for (const platform::PlatformEvent& e : fetched)
        events.add(e);
    return arranged(events.take());
}

}  // namespace

void CalendarStore::readListsInBackground(const LoadSource& source) {
    const std::optional<QStringList> calendarIDs = enabledPlatformCalendarIDs();
    if (m_eventAccess != model::AccessStatus::fullAccess || (calendarIDs && calendarIDs->isEmpty())) {
        reloadLists();
        m_loadedFrom = source;
        return;
    }
    m_readWhileLoading = m_ek.isLoading();
    readCalendars();
    readReminderLists();
    m_backgroundRead = std::make_unique<BackgroundRead>();
    BackgroundRead& read = *m_backgroundRead;
    read.source = source;
    read.eventsGeneration = m_eventsGeneration;
    read.made =
        m_ek.fetchEventsInto(source.range.start, source.range.end(), calendarIDs,
                             std::make_shared<MadeEvents<ArrangedEvents>>(read.events, std::function(arranged)));
    if (read.made) {
        // Made on the thread that reads, unless the calendar database answered at once.
        if (read.made->isFinished()) {
            finishBackgroundRead();
            return;
        }
        read.watcher = std::make_unique<QFutureWatcher<void>>();
        connect(read.watcher.get(), &QFutureWatcherBase::finished, this, &CalendarStore::finishBackgroundRead);
        read.watcher->setFuture(*read.made);
        return;
    }
    read.fetch = m_ek.fetchEvents(source.range.start, source.range.end(), calendarIDs);
    // Made off the main thread, unless the calendar database answered at once. Each event's meeting link is looked
    // for anew there, the published ones staying with the main thread.
    if (read.fetch.isFinished()) {
        if (read.fetch.resultCount() > 0)
            read.events->put(madeEvents(*read.fetch.constBegin()));
        finishBackgroundRead();
        return;
    }
    read.watcher = std::make_unique<QFutureWatcher<void>>();
    connect(read.watcher.get(), &QFutureWatcherBase::finished, this, &CalendarStore::finishBackgroundRead);
    read.watcher->setFuture(thenRun(read.fetch, m_runner, read.events, std::function(madeEvents)));
}

void CalendarStore::finishBackgroundRead() {
    if (!m_backgroundRead)
        return;
    const LoadSource source = m_backgroundRead->source;
    const quint64 generation = m_backgroundRead->eventsGeneration;
    std::optional<ArrangedEvents> events = m_backgroundRead->events->take();
    dropBackgroundRead();
    // Read anew here since (a change of this app, access, the calendars shown): that is what stands.
    if (generation != m_eventsGeneration) {
        releaseThrough(m_runner, std::move(events));
        return;
    }
    // The window grew or the data changed again while it was read: read once more, next to what is published.
    if (currentLoadSource() != source) {
        releaseThrough(m_runner, std::move(events));
        reloadFrom(EventRead::inBackground);
        return;
    }
    // A read that gave nothing (it failed, or was cancelled elsewhere) says nothing of the calendars: what is shown
    // stays, and the next change read tries again.
    if (!events)
        return;
    ++m_eventsGeneration;
    replaceEvents(std::make_shared<std::vector<model::ODEvent>>(std::move(events->events)));
    m_leftOut = std::move(events->leftOut);
    m_seriesStarts.publish(events->starts);
    m_loadedFrom = source;
    emit eventsChanged();
    readWantedRange();
}

void CalendarStore::readReminderLists() {
    if (m_reminderAccess == model::AccessStatus::fullAccess) {
        m_reminderLists = toCalendars(m_ek.calendars(platform::EntityType::Reminder));
        emit reminderListsChanged();
        loadReminders();
    } else {
        m_reminderLists.clear();
        emit reminderListsChanged();
        invalidateReminderFetches();
        setReminders({});
    }
}

CalendarStore::ChangesRead CalendarStore::reloadChangedEvents(const LoadSource& from, const LoadSource& to,
                                                              qsizetype mostChanges) {
    LoadSource onlyTheData = from;
    onlyTheData.contentVersion = to.contentVersion;
    if (onlyTheData != to)
        return ChangesRead::none;
    const std::optional<QStringList> changed = m_ek.changedItemsSince(from.contentVersion);
    if (!changed || (mostChanges >= 0 && changed->size() > mostChanges))
        return ChangesRead::none;
    const QSet<QString> identifiers(changed->begin(), changed->end());
    // A save changes one item among tens of thousands of events: comparing each event's identifier with a few costs
    // far less than hashing it.
    constexpr qsizetype kFewChanges = 8;
    const std::function<bool(const model::ODEvent&)> isChanged = [&](const model::ODEvent& e) {
        return changed->size() <= kFewChanges ? changed->contains(e.eventIdentifier)
                                              : identifiers.contains(e.eventIdentifier);
    };
    std::vector<model::ODEvent> earlier;
    for (const model::ODEvent& e : *m_events)
        if (isChanged(e))
            earlier.push_back(e);
    ordering::LeftOut addedLeftOut;
    SeriesStarts::Read starts;
    std::vector<model::ODEvent> added = readEvents(m_loadedRange, earlier, &identifiers, &addedLeftOut, &starts);
    m_seriesStarts.publish(starts, &identifiers);
    // Whether an all-day event of a read-only calendar is shown depends on the other events of its day and title.
    const ordering::DuplicatesAfterChange duplicates =
        ordering::applyDuplicateRule(*m_events, isChanged, added, addedLeftOut, m_leftOut, core::Calendar());
    const std::function<bool(const model::ODEvent&)> isGone = [&](const model::ODEvent& e) {
        return isChanged(e) || (!duplicates.hidden.isEmpty() && duplicates.hidden.contains(e.id));
    };
    ++m_eventsGeneration;
    if (m_rangeRead || m_events.use_count() > 1) {
        std::vector<model::ODEvent> kept = takeEvents();
        std::erase_if(kept, isGone);
        replaceEvents(std::make_shared<std::vector<model::ODEvent>>(
            ordering::mergeArranged(std::move(kept), std::move(added))));
    } else {
        // No read holds the list: it is changed where it lies, not made anew with every event moved into it.
        m_windowDays.reset();
        ordering::replaceArranged(*m_events, isGone, std::move(added));
    }
    emit eventsChanged();
    // Reminders are read on a worker; the items that changed may be among them.
    if (m_reminderAccess == model::AccessStatus::fullAccess)
        loadReminders();
    return duplicates.settled ? ChangesRead::all : ChangesRead::allButDuplicates;
}

void CalendarStore::refreshSources() {
    m_isRefreshing = true;
    emit isRefreshingChanged();
    m_ek.refreshSources();
    reload();
}

void CalendarStore::setEnabledCalendarIDs(const std::optional<QSet<QString>>& ids) {
    if (ids == m_enabledCalendarIDs)
        return;
    m_enabledCalendarIDs = ids;
    reload();
}

void CalendarStore::ensureLoaded(const core::DateInterval& interval) {
    // An interval that names no days must not stretch the window without bound.
    if (!interval.start.isInCalendarRange() || !interval.end().isInCalendarRange() || interval.duration < 0)
        return;
    if (covers(m_wantedRange, interval))
        return;
    m_wantedRange = united(m_wantedRange, interval);
    readWantedRange();
}

// What a read of added days started from: its result is published only onto the events it was read next to.
struct CalendarStore::RangeRead {
    quint64 eventsGeneration = 0;
    std::optional<LoadSource> source;
    core::DateInterval from;
    core::DateInterval to;
};

void CalendarStore::readWantedRange() {
    if (m_rangeRead || covers(m_loadedRange, m_wantedRange))
        return;
    const RangeRead read{m_eventsGeneration, currentLoadSource(), m_loadedRange, m_wantedRange};
    const std::optional<QStringList> calendarIDs = enabledPlatformCalendarIDs();
    if (m_eventAccess != model::AccessStatus::fullAccess || (calendarIDs && calendarIDs->isEmpty())) {
        finishRangeRead(read, nullptr, {}, {});
        return;
    }
    // Only the days added at either end are read; when both ends grow, the whole window is, and the
    // events already loaded are left out of the result.
    const bool earlier = read.to.start < read.from.start;
    const bool later = read.to.end() > read.from.end();
    const core::Date start = earlier ? read.to.start : read.from.end();
    const core::Date end = later ? read.to.end() : read.from.start;
    // The window's events are merged with the added days off the main thread too: with tens of thousands of them,
    // moving them into one list holds the main thread longer than a frame. The list is let go of before the result
    // is handed over: from then on the main thread may change it.
    m_rangeRead = std::make_unique<RangeJob>();
    connect(m_rangeRead->watcher.get(), &QFutureWatcherBase::finished, this, [this, read] {
        const std::unique_ptr<RangeJob> job = std::move(m_rangeRead);
        // From inside its own signal.
        job->watcher.release()->deleteLater();
        RangeJob::Merged merged = job->merged->take().value_or(RangeJob::Merged());
        finishRangeRead(read, std::move(merged.events), std::move(merged.leftOut), merged.starts);
    });
    using Merged = RangeJob::Merged;
    const auto merge = [published =
                            std::shared_ptr<const std::vector<model::ODEvent>>(m_events)](EventMaker::Made made) {
        if (made.events.empty())
            return Merged();
        ArrangedEvents added = arranged(std::move(made));
        return Merged{std::make_shared<std::vector<model::ODEvent>>(
                          ordering::mergeArrangedCopying(*published, std::move(added.events))),
                      std::move(added.leftOut), std::move(added.starts)};
    };
    const auto added = [from = read.from](const platform::PlatformEvent& e) { return !isReadFor(e, from); };
    if (std::optional<QFuture<void>> made = m_ek.fetchEventsInto(
            start, end, calendarIDs,
            std::make_shared<MadeEvents<Merged>>(m_rangeRead->merged, std::function(merge), added))) {
        m_rangeRead->watcher->setFuture(*made);
        return;
    }
    m_rangeRead->watcher->setFuture(thenRun(m_ek.fetchEvents(start, end, calendarIDs), m_runner, m_rangeRead->merged,
                                            std::function([merge, added](
                                                              const std::vector<platform::PlatformEvent>& fetched) {
                                                EventMaker made;
                                                for (const platform::PlatformEvent& e : fetched)
                                                    if (added(e))
                                                        made.add(e);
                                                return merge(made.take());
                                            })));
}

void CalendarStore::finishRangeRead(const RangeRead& read, std::shared_ptr<std::vector<model::ODEvent>> merged,
                                    ordering::LeftOut leftOut, const SeriesStarts::Read& starts) {
    const auto dataOf = [](std::optional<LoadSource> source) {
        if (source)
            source->range = {};
        return source;
    };
    // The events were read anew, the window moved with the day, or the data changed while the added days were
    // read: they are read again, next to what is published now.
    if (read.eventsGeneration != m_eventsGeneration || read.from != m_loadedRange ||
        dataOf(read.source) != dataOf(currentLoadSource())) {
        releaseThrough(m_runner, std::move(merged));
        readWantedRange();
        return;
    }
    if (merged)
        replaceEvents(std::move(merged));
    m_leftOut.unite(leftOut);
    m_seriesStarts.add(starts);
    m_loadedRange = read.to;
    if (m_loadedFrom)
        m_loadedFrom->range = read.to;
    emit loadedRangeChanged();
    emit eventsChanged();
    readWantedRange();
}

void CalendarStore::replaceEvents(std::shared_ptr<std::vector<model::ODEvent>> events) {
    // The window's tens of thousands of events are freed on a worker, not between two frames.
    m_windowDays.reset();
    releaseThrough(m_runner, std::exchange(m_events, std::move(events)));
}

const WindowDays& CalendarStore::windowDays() const {
    if (!m_windowDays)
        m_windowDays = std::make_unique<const WindowDays>(*m_events);
    return *m_windowDays;
}

std::vector<model::ODEvent> CalendarStore::takeEvents() {
    if (m_rangeRead || m_events.use_count() > 1)
        return *m_events;
    m_windowDays.reset();
    return std::move(*m_events);
}

void CalendarStore::handleDayChanged() {
    // The window is fixed at start-up otherwise: after weeks of uptime there would
    // be no upcoming events, no countdown and no alerts.
    const core::DateInterval around = windowAround(core::Date::now());
    if (!covers(m_loadedRange, around)) {
        m_loadedRange = united(m_loadedRange, around);
        m_wantedRange = united(m_wantedRange, m_loadedRange);
        emit loadedRangeChanged();
    }
    scheduleReload();
}

std::optional<QStringList> CalendarStore::enabledPlatformCalendarIDs() const {
    if (!m_enabledCalendarIDs)
        return std::nullopt;
    QStringList ids;
    for (const auto& c : m_ek.calendars(platform::EntityType::Event))
        if (m_enabledCalendarIDs->contains(c.calendarIdentifier))
            ids << c.calendarIdentifier;
    return ids;
}

std::vector<model::ODEvent> CalendarStore::fetchEvents(const core::DateInterval& interval) const {
    return readEvents(interval, {});
}

std::vector<model::ODEvent> CalendarStore::readEvents(const core::DateInterval& interval,
                                                      const std::vector<model::ODEvent>& earlier,
                                                      const QSet<QString>* onlyEvents, ordering::LeftOut* leftOut,
                                                      SeriesStarts::Read* starts) const {
    if (m_eventAccess != model::AccessStatus::fullAccess)
        return {};
    const std::optional<QStringList> calendarIDs = enabledPlatformCalendarIDs();
    if (calendarIDs && calendarIDs->isEmpty())
        return {};
    // Each made as it is read, taking over what the earlier reading of it found.
    class Reading final : public platform::EventSink {
    public:
        explicit Reading(const std::vector<model::ODEvent>& earlier) {
            m_earlier.reserve(static_cast<qsizetype>(earlier.size()));
            for (const model::ODEvent& e : earlier)
                m_earlier.insert(e.id, &e);
        }
        void expect(size_t count) override { m_made.expect(count); }
        void take(platform::PlatformEvent&& event) override {
            m_made.add(event, m_earlier.isEmpty() ? nullptr : m_earlier.value(model::ODEvent::idOf(event)));
        }
        std::vector<model::ODEvent> made(ordering::LeftOut* leftOut, SeriesStarts::Read* starts) {
            ArrangedEvents made = arranged(m_made.take());
            if (leftOut)
                leftOut->unite(made.leftOut);
            if (starts)
                *starts = std::move(made.starts);
            return std::move(made.events);
        }

    private:
        QHash<QString, const model::ODEvent*> m_earlier;
        EventMaker m_made;
    };
    Reading reading(earlier);
    if (onlyEvents) {
        std::vector<platform::PlatformEvent> read =
            m_ek.eventsOfItems(interval.start, interval.end(), calendarIDs, *onlyEvents);
        reading.expect(read.size());
        for (platform::PlatformEvent& e : read)
            reading.take(std::move(e));
    } else {
        m_ek.eventsInto(interval.start, interval.end(), calendarIDs, reading);
    }
    return reading.made(leftOut, starts);
}

void CalendarStore::loadReminders() {
    const quint64 generation = ++m_reminderFetchGeneration;
    QPointer<CalendarStore> self(this);
    m_ek.fetchIncompleteReminders(
        std::nullopt, [self, generation](const std::optional<std::vector<platform::PlatformReminder>>& fetched) {
            if (!self || generation != self->m_reminderFetchGeneration)
                return;
            // Access may have been withdrawn while the fetch ran.
            if (self->m_ek.authorizationStatus(platform::EntityType::Reminder) !=
                platform::AuthorizationStatus::FullAccess)
                return;
            std::vector<model::ODReminder> reminders;
            for (const auto& r : fetched.value_or(std::vector<platform::PlatformReminder>{}))
                if (r.dueDateComponents)
                    reminders.push_back(model::ODReminder::fromPlatform(r));
            ordering::sortReminders(reminders);
            self->setReminders(std::move(reminders));
        });
}

void CalendarStore::setReminders(std::vector<model::ODReminder> reminders) {
    m_reminders = std::move(reminders);
    emit remindersChanged();
}

// --- Queries -----------------------------------------------------------------------------------

std::optional<model::ODEvent> CalendarStore::event(const QString& id) const {
    const auto it = std::find_if(m_events->begin(), m_events->end(), [&](const auto& e) { return e.id == id; });
    return it == m_events->end() ? std::nullopt : std::optional(*it);
}

std::optional<QString> CalendarStore::readOnlyReason(const model::ODEvent& event) const {
    if (event.canEdit)
        return std::nullopt;
    return m_ek.readOnlyReason(event.eventIdentifier);
}

std::optional<model::ODCalendar> CalendarStore::calendar(const QString& id) const {
    const auto it = std::find_if(m_calendars.begin(), m_calendars.end(), [&](const auto& c) { return c.id == id; });
    return it == m_calendars.end() ? std::nullopt : std::optional(*it);
}

std::optional<model::ODCalendar> CalendarStore::reminderList(const QString& id) const {
    const auto it =
        std::find_if(m_reminderLists.begin(), m_reminderLists.end(), [&](const auto& c) { return c.id == id; });
    return it == m_reminderLists.end() ? std::nullopt : std::optional(*it);
}

std::vector<model::ODCalendar> CalendarStore::writableCalendars() const {
    std::vector<model::ODCalendar> result;
    // A subscription is replaced from its feed: an event put there would not last.
    std::copy_if(m_calendars.begin(), m_calendars.end(), std::back_inserter(result),
                 [](const auto& c) { return c.allowsModifications && !c.isSubscribed; });
    return result;
}

std::vector<model::ODCalendar> CalendarStore::writableReminderLists() const {
    std::vector<model::ODCalendar> result;
    std::copy_if(m_reminderLists.begin(), m_reminderLists.end(), std::back_inserter(result),
                 [](const auto& c) { return c.allowsModifications; });
    return result;
}

std::optional<QString> CalendarStore::defaultCalendarID() const {
    if (m_eventAccess != model::AccessStatus::fullAccess && m_eventAccess != model::AccessStatus::writeOnly)
        return std::nullopt;
    const auto c = m_ek.defaultCalendarForNewEvents();
    return c ? std::optional(c->calendarIdentifier) : std::nullopt;
}

std::optional<QString> CalendarStore::calendarForNewEvents(
    std::initializer_list<std::optional<QString>> preferred) const {
    const std::vector<model::ODCalendar> writable = writableCalendars();
    const auto isWritable = [&](const std::optional<QString>& id) {
        return id && std::any_of(writable.begin(), writable.end(),
                                 [&](const model::ODCalendar& calendar) { return calendar.id == *id; });
    };
    for (const std::optional<QString>& candidate : preferred)
        if (isWritable(candidate))
            return candidate;
    if (const std::optional<QString> platformDefault = defaultCalendarID(); isWritable(platformDefault))
        return platformDefault;
    if (writable.empty())
        return std::nullopt;
    return writable.front().id;
}

std::optional<QString> CalendarStore::defaultReminderListID() const {
    if (m_reminderAccess != model::AccessStatus::fullAccess)
        return std::nullopt;
    const auto c = m_ek.defaultCalendarForNewReminders();
    return c ? std::optional(c->calendarIdentifier) : std::nullopt;
}

std::vector<model::ODEvent> CalendarStore::events(core::Date day, const core::Calendar& calendar) const {
    const core::Date dayStart = calendar.startOfDay(day);
    const core::Date dayEnd = addDays(calendar, 1, dayStart);
    if (dayStart < m_loadedRange.start || dayEnd > m_loadedRange.end())
        return fetchEvents(core::DateInterval{dayStart, dayEnd - dayStart});
    std::vector<size_t> positions = windowDays().overlapping(*m_events, dayStart, dayEnd);
    // The positions are put in the day's order, not the events: sorting a busy day's copies moved each of them
    // through a buffer of its own.
    ordering::sortDayPositions(*m_events, positions);
    std::vector<model::ODEvent> result;
    result.reserve(positions.size());
    for (const size_t position : positions)
        result.push_back((*m_events)[position]);
    return result;
}

std::vector<size_t> CalendarStore::eventsTouching(core::Date start, core::Date end) const {
    return windowDays().touching(*m_events, start, end);
}

std::optional<model::ODEvent> CalendarStore::nextEvent(core::Date date, bool includeOngoing) const {
    const auto isNext = [&](const model::ODEvent& e) {
        if (e.isAllDay || e.isDeclined())
            return false;
        return e.start > date || (includeOngoing && e.start <= date && e.end > date);
    };
    // Weeks of events before `date` can be neither: the search starts near it.
    const WindowDays::From from = windowDays().from(*m_events, date);
    for (const size_t position : from.longBefore)
        if (isNext((*m_events)[position]))
            return (*m_events)[position];
    const auto it = std::find_if(m_events->begin() + static_cast<std::ptrdiff_t>(from.index), m_events->end(), isNext);
    return it == m_events->end() ? std::nullopt : std::optional(*it);
}

}  // namespace store
