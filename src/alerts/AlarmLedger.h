#pragma once

#include "core/Date.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace alerts {

// Which alarms were shown, kept across restarts so that each is shown once: for each item (an event's occurrence, a
// reminder), under its key (model::alarmItemKey: the same wherever the item lives), the moment of the latest of its
// alarms shown. An alarm at or before that moment counts as shown; one after it (the item moved later, an alarm added)
// does not. The file holds one line per item, at most kMostItems, and is rewritten whole, never through a link in its
// place; a file that is damaged in any way is read as empty, which at worst shows an alarm again. Past kMostItems
// items that may come again, the oldest are let go and a floor kept instead: an alarm of an item without a line of its
// own counts as shown at or before it.
//
// The ledger's first version kept an item under its id in this app (keyOf), which names its calendar folder: those
// lines are still read, kept apart and asked after an item has no line under its key, until carryOver() moves each to
// its item's key. Its second kept all occurrences of a series given by dates alone (RDATE) under the key of their UID
// alone, as it keeps a single event: such a line still counts for each occurrence without a line of its own.
class AlarmLedger {
public:
    static constexpr int kMostItems = 2048;
    // Twice what kMostItems lines take: anything larger is not a file this wrote.
    static constexpr qint64 kMostFileSize = 2 * (24 + kMostItems * 38);

    // The lines of a file: under items' keys, and as the first version kept them.
    struct Entries {
        QHash<quint64, double> items;
        QHash<quint64, double> former;
        bool operator==(const Entries&) const = default;
    };

    // Reads the file at `path`; an empty path keeps the ledger in memory only.
    explicit AlarmLedger(QString path);
    // $XDG_STATE_HOME/orbitday/alarms-shown.
    static QString defaultPath();

    // The key the first version kept an item under, of its id in this app.
    static quint64 keyOf(QStringView itemID);

    // What an item was kept under before: its id in this app (asked after only while lines of the first version are
    // kept), and for an occurrence of a series the key of its UID alone (model::AlarmMoment::series).
    // Without member initializers, so that it may be a default argument below: {} is no id and series 0.
    struct Former {
        QStringView id;
        quint64 series;
    };

    // The moment of the latest alarm of the item shown; nullopt when none was.
    std::optional<core::Date> shownUntil(quint64 key, Former former = {}) const;
    // The same of the lines that name the item, without the floor that stands for the lines let go.
    std::optional<core::Date> lineOf(quint64 key, Former former = {}) const;
    bool isShown(quint64 key, core::Date alarm, Former former = {}) const;
    void markShown(quint64 key, core::Date alarm);
    // Moves what the first version kept of the item to its key; false when it kept nothing.
    bool carryOver(quint64 key, QStringView formerID);
    bool keepsFormerLines() const { return !m_entries.former.isEmpty(); }

    // Writes the file, with at most kMostItems lines. Items `mayComeAgain` holds (those open with alarms past; keys of
    // either kind) are kept before any other; of either the oldest go first. False when the file could not be written
    // (logged).
    bool save(const std::function<bool(quint64)>& mayComeAgain = {});

    const QHash<quint64, double>& entries() const { return m_entries.items; }
    const QHash<quint64, double>& formerEntries() const { return m_entries.former; }

    // The entries a file's text holds; nullopt for a text this did not write whole.
    static std::optional<Entries> parse(QByteArrayView text);
    static QByteArray serialize(const Entries& entries);

private:
    QString m_path;
    Entries m_entries;
};

}  // namespace alerts
