#pragma once

#include "core/Date.h"
#include "platform/eventstore/PlatformTypes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace store {

// Where each repeating event the screens were shown started, as each read of it found it. An occurrence is named by
// its series and its original date: when another program moved the whole series (the same rules, another start),
// every occurrence moved by as much, and an id a screen still holds names the occurrence that its date moved to.
class SeriesStarts {
public:
    struct Start {
        core::Date start;
        QList<platform::PlatformRecurrenceRule> rules;
    };
    // What a read found, by event identifier.
    using Read = QHash<QString, Start>;

    // Notes what a read of the whole window found (`items` null), or of these items alone, when it is published.
    void publish(const Read& read, const QSet<QString>* items = nullptr);
    // Notes what a read of days added to the window found of series not read yet.
    void add(const Read& read);
    // The starts the series was shown with before it started at `now`, newest first: those it had with the rules it
    // has now, since it last had others. Empty for a series never shown, or shown with other rules.
    std::vector<core::Date> earlierStarts(const QString& identifier, const Start& now) const;

private:
    struct Shown {
        QList<platform::PlatformRecurrenceRule> rules;
        std::vector<core::Date> starts;  // oldest first, a few at most
    };
    void note(const QString& identifier, const Start& start);

    QHash<QString, Shown> m_series;
};

}  // namespace store
