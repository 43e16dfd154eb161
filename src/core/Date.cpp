/*
 * Implements the out-of-line parts of Date: the current moment through the installed Clock,
 * conversion to and from QDateTime, minute rounding, and the range check that gates calendar work.
 */
#include "core/Date.h"

#include "core/Clock.h"

#include <cmath>
#include <ostream>

namespace core {

Date Date::now() { return Clock::current().now(); }

Date Date::fromQDateTime(const QDateTime& dateTime) {
    return Date(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toQDateTime() const {
    if (!isInCalendarRange())
        return {};
    // Flooring rounds toward the earlier millisecond, so -0.0005 s becomes -1 ms, not 0.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(m_seconds * 1000.0)), Qt::UTC);
}

bool Date::isFinite() const { return std::isfinite(m_seconds); }

Date Date::startOfMinute() const { return Date(std::floor(m_seconds / 60.0) * 60.0); }

bool Date::isInCalendarRange() const { return isFinite() && std::fabs(m_seconds) < 6.3e12; }

size_t qHash(Date date, size_t hashSeed) noexcept {
    // +0.0 and -0.0 compare equal, so they must hash alike.
    const double s = date.secondsSince1970() == 0.0 ? 0.0 : date.secondsSince1970();
    return ::qHash(s, hashSeed);
}

QString toIsoString(Date date) {
    return date.toQDateTime().toString(Qt::ISODateWithMs);
}

}  // namespace core
