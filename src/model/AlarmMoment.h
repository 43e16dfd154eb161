#pragma once

#include "core/Date.h"
#include "model/Sparse.h"
#include "platform/eventstore/PlatformTypes.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace model {

// One alarm of an item that is shown as a notice.
struct AlarmMoment {
    core::Date at;
    // The item's key (alarmItemKey), the same for each of its alarms.
    quint64 item = 0;
    // For an occurrence of a series, the key of its UID alone: the ledger kept every occurrence of a series given by
    // dates alone (RDATE) under it before, and what it kept there still counts for each. 0 for an item of its own.
    quint64 series = 0;
    // Another program (a phone, another calendar) dismissed it at or after its moment: it counts as shown.
    bool acknowledged = false;

    bool operator==(const AlarmMoment&) const = default;
};

// What names an item's alarms alike in every calendar folder and file, so that a move to another calendar, a sync's
// rewrite of its file or a folder renamed neither shows them again nor loses them: the bytes of its UID as the file
// spells them (UTF-8 or not; the store's identifier of the item where it has none), and for an occurrence of a
// series the start it has in the series. A 64-bit hash, the same in every process and on every machine: the UID
// itself, of whatever length, is kept nowhere.
quint64 alarmItemKey(QByteArrayView uid, std::optional<core::Date> occurrence);
// The same of an item as the platform gives it.
quint64 alarmItemKey(const QByteArray& uidBytes, const std::optional<QString>& uid, const QString& identifier,
                     std::optional<core::Date> occurrence);

// The alarms to show of `alarms` (those meant for another program left out), in their order: each at its fixed
// date, or at its offset from `relativeTo`; one with an offset and nothing to count it from is left out.
SparseList<AlarmMoment> alarmMomentsOf(const std::vector<platform::PlatformAlarm>& alarms,
                                       std::optional<core::Date> relativeTo, quint64 item, quint64 series = 0);

}  // namespace model
