#include "model/AlarmMoment.h"

#include <cmath>

namespace model {

namespace {

// FNV-1a: Qt's own hash differs between processes and machines.
class StableHash {
public:
    void add(QByteArrayView bytes) {
        for (const char byte : bytes) {
            m_hash ^= static_cast<quint8>(byte);
            m_hash *= 1099511628211ull;
        }
    }
    quint64 result() const { return m_hash; }

private:
    quint64 m_hash = 14695981039346656037ull;
};

}  // namespace

quint64 alarmItemKey(QByteArrayView uid, std::optional<core::Date> occurrence) {
    StableHash hash;
    hash.add(uid);
    if (occurrence) {
        // Whole seconds, as the event's id has them, written out the same on every machine.
        const double seconds = std::floor(occurrence->secondsSince1970());
        const QByteArray text =
            std::isfinite(seconds) ? QByteArray::number(static_cast<qint64>(seconds)) : QByteArray("none");
        hash.add("\n");
        hash.add(text);
    }
    return hash.result();
}

quint64 alarmItemKey(const QByteArray& uidBytes, const std::optional<QString>& uid, const QString& identifier,
                     std::optional<core::Date> occurrence) {
    if (!uidBytes.isEmpty())
        return alarmItemKey(uidBytes, occurrence);
    if (uid && !uid->isEmpty())
        return alarmItemKey(uid->toUtf8(), occurrence);
    // Without a UID the item is named where it lives, marked apart from any UID by a line break before it.
    return alarmItemKey(QByteArray(QByteArray("\n") + identifier.toUtf8()), occurrence);
}

SparseList<AlarmMoment> alarmMomentsOf(const std::vector<platform::PlatformAlarm>& alarms,
                                       std::optional<core::Date> relativeTo, quint64 item, quint64 series) {
    std::vector<AlarmMoment> moments;
    for (const platform::PlatformAlarm& alarm : alarms) {
        if (!alarm.shown || (!alarm.absoluteDate && !relativeTo))
            continue;
        const core::Date at = alarm.absoluteDate.value_or(relativeTo.value_or(core::Date()) + alarm.relativeOffset);
        moments.push_back({at, item, series, alarm.acknowledged && !(*alarm.acknowledged < at)});
    }
    return moments;
}

}  // namespace model
