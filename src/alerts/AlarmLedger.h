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
// reminder), the moment of the latest of its alarms shown. An alarm at or before that moment counts as shown; one
// after it (the item moved later, an alarm added) does not. The file holds one line per item, at most kMostItems,
// and is rewritten whole, never through a link in its place; a file that is damaged in any way is read as empty,
// which at worst shows an alarm again. Past kMostItems items that may come again, the oldest are let go and a
// floor kept instead: an alarm of an item without a line of its own counts as shown at or before it.
class AlarmLedger {
public:
    static constexpr int kMostItems = 2048;
    // Twice what kMostItems lines take: anything larger is not a file this wrote.
    static constexpr qint64 kMostFileSize = 2 * (20 + kMostItems * 32);

    // Reads the file at `path`; an empty path keeps the ledger in memory only.
    explicit AlarmLedger(QString path);
    // $XDG_STATE_HOME/orbitday/alarms-shown.
    static QString defaultPath();

    // The key an item is kept under: the same for the same identifier in every process and on every machine.
    static quint64 keyOf(QStringView itemID);

    // The moment of the latest alarm of the item shown; nullopt when none was.
    std::optional<core::Date> shownUntil(quint64 key) const;
    bool isShown(quint64 key, core::Date alarm) const;
    void markShown(quint64 key, core::Date alarm);

    // Writes the file, with at most kMostItems lines. Items `mayComeAgain` holds (those open with alarms past) are
    // kept before any other; of either the oldest go first. False when the file could not be written (logged).
    bool save(const std::function<bool(quint64)>& mayComeAgain = {});

    const QHash<quint64, double>& entries() const { return m_entries; }

    // The entries a file's text holds; nullopt for a text this did not write whole.
    static std::optional<QHash<quint64, double>> parse(QByteArrayView text);
    static QByteArray serialize(const QHash<quint64, double>& entries);

private:
    QString m_path;
    QHash<quint64, double> m_entries;
};

}  // namespace alerts
