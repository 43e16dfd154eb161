#pragma once

#include "platform/eventstore/FakeEventStore.h"

#include <QCoreApplication>
#include <QPromise>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace storetest {

// A calendar database that tells its version and answers fetchEvents only when the test lets it, as a read on a
// worker ends. The events a read gives are those stored when it began.
class HeldFetchStore : public platform::FakeEventStore {
public:
    QFuture<std::vector<platform::PlatformEvent>> fetchEvents(
        core::Date start, core::Date end, const std::optional<QStringList>& calendarIdentifiers) const override {
        Read read{std::make_shared<QPromise<std::vector<platform::PlatformEvent>>>(),
                  {},
                  events(start, end, calendarIdentifiers)};
        for (platform::PlatformEvent& event : read.events)
            if (!m_mark.isEmpty())
                event.structuredLocation = platform::PlatformStructuredLocation{m_mark, {}, {}, 0};
        read.promise->start();
        read.state = QFuture<void>(read.promise->future());
        m_reads.push_back(read);
        return read.promise->future();
    }
    // The whole window read on the calling thread, as a reload that cannot read only what changed does.
    void eventsInto(core::Date start, core::Date end, const std::optional<QStringList>& calendarIdentifiers,
                    platform::EventSink& sink) const override {
        ++m_windowReadsHere;
        FakeEventStore::eventsInto(start, end, calendarIdentifiers, sink);
    }
    platform::PlatformEvent saveEvent(const platform::PlatformEvent& event, platform::Span span, bool commit) override {
        platform::PlatformEvent saved = FakeEventStore::saveEvent(event, span, commit);
        // A series split from one occurrence on changes too.
        if (!event.eventIdentifier.isEmpty() && event.eventIdentifier != saved.eventIdentifier)
            noteChange(event.eventIdentifier);
        noteChange(saved.eventIdentifier);
        return saved;
    }
    void removeEvent(const platform::PlatformEvent& event, platform::Span span, bool commit) override {
        FakeEventStore::removeEvent(event, span, commit);
        noteChange(event.eventIdentifier);
    }
    platform::PlatformReminder saveReminder(const platform::PlatformReminder& reminder, bool commit) override {
        platform::PlatformReminder saved = FakeEventStore::saveReminder(reminder, commit);
        noteChange(saved.calendarItemIdentifier);
        return saved;
    }
    std::optional<quint64> contentVersion() const override { return m_version; }
    // With tellChanges(), the items changed since a version, as a store that reads only what changed tells them.
    std::optional<QStringList> changedItemsSince(quint64 version) const override {
        if (!m_tellsChanges)
            return std::nullopt;
        QStringList changed;
        for (const auto& [at, identifier] : m_changes)
            if (at > version)
                changed << identifier;
        return changed;
    }
    void tellChanges() { m_tellsChanges = true; }

    // A change made elsewhere, noticed.
    void changeElsewhere(const platform::PlatformEvent& event) {
        noteChange(addEvent(event).eventIdentifier);
        emit changed();
        QCoreApplication::processEvents();
    }
    // The reads begun and not yet answered.
    size_t heldReads() const {
        return static_cast<size_t>(
            std::count_if(m_reads.begin(), m_reads.end(), [](const Read& read) { return !read.state.isFinished(); }));
    }
    size_t reads() const { return m_reads.size(); }
    int windowReadsHere() const { return m_windowReadsHere; }
    bool cancelled(size_t read) const { return m_reads.at(read).state.isCanceled(); }
    // Each event of the reads begun from now on carries `mark` as its structured location's title, which the app's
    // events do not keep: while anything holds what a read gave, `mark` is shared.
    void markAnswers(const QString& mark) { m_mark = mark; }
    // Lets go of what the answered reads gave, and of the mark: from then on only those that took an answer hold it.
    void forgetAnswers() {
        m_mark.clear();
        for (Read& read : m_reads) {
            if (!read.state.isFinished())
                continue;
            read.promise.reset();
            read.events.clear();
        }
    }
    // Answers one read (by the order they began in), without running the event loop.
    void answer(size_t read) {
        Read& held = m_reads.at(read);
        if (held.state.isFinished())
            return;
        held.promise->addResult(held.events);
        held.promise->finish();
    }
    // Ends one read without an answer, as a read that failed.
    void failRead(size_t read) {
        Read& held = m_reads.at(read);
        if (!held.state.isFinished())
            held.promise->finish();
        QCoreApplication::processEvents();
    }
    void finishRead(size_t read) {
        answer(read);
        QCoreApplication::processEvents();
    }
    void finishReads() {
        for (size_t read = 0; read < m_reads.size(); ++read)
            answer(read);
        QCoreApplication::processEvents();
    }

private:
    void noteChange(const QString& identifier) { m_changes.emplace_back(++m_version, identifier); }

    struct Read {
        std::shared_ptr<QPromise<std::vector<platform::PlatformEvent>>> promise;
        // Its state alone: unlike the promise, it keeps no answer alive.
        QFuture<void> state;
        std::vector<platform::PlatformEvent> events;
    };
    mutable std::vector<Read> m_reads;
    mutable int m_windowReadsHere = 0;
    quint64 m_version = 1;
    std::vector<std::pair<quint64, QString>> m_changes;
    bool m_tellsChanges = false;
    QString m_mark;
};

}  // namespace storetest
