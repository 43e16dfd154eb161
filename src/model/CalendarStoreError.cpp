#include "model/CalendarStoreError.h"

#include <bit>

namespace model {

QString CalendarStoreError::errorDescription() const {
    switch (m_case) {
        case Case::notAuthorized:
            return QStringLiteral("Orbitday doesn't have access to your calendars.");
        case Case::notFound:
            return QStringLiteral("That event no longer exists.");
        case Case::noWritableCalendar:
            return QStringLiteral("No calendar available that can be edited.");
    }
    return QString();
}

QString EditConflictError::errorDescription() const {
    if (!m_fields)
        return platform::EventStoreError::defaultMessage(platform::EventStoreError::Code::Conflict);
    return QStringLiteral("Another program changed %1 of this event while you edited it. Save again to keep yours.")
        .arg(fieldNames(m_fields));
}

QString partlyUndoneMessage(DraftFields kept) {
    const bool one = std::popcount(static_cast<unsigned>(kept.toInt())) == 1;
    return QStringLiteral("Undone, except %1: another program changed %2 since.")
        .arg(fieldNames(kept), one ? QStringLiteral("it") : QStringLiteral("them"));
}

QString notUndoneMessage() {
    return QStringLiteral("Not undone: another program changed this event since.");
}

}  // namespace model
