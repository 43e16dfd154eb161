/*
 * Turns the model's errors and undo outcomes into the sentences the user reads. CalendarStoreError
 * maps each of its cases to a fixed message. EditConflictError names the clashing draft fields
 * through fieldNames. The two undo messages list the platform fields an undo left as another
 * program set them. They borrow the draft wording from fieldNames and join the names with
 * joinedNames, so saves and undos describe a field in the same words.
 */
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
    // Reached only when m_case holds a value outside the three cases; the description is then
    // empty.
    return QString();
}

QString EditConflictError::errorDescription() const {
    // With no conflicting fields there is nothing to name, so the platform's generic conflict
    // message stands in.
    if (!m_fields)
        return platform::EventStoreError::defaultMessage(platform::EventStoreError::Code::Conflict);
    return QStringLiteral("Another program changed %1 of this event while you edited it. Save again to keep yours.")
        .arg(fieldNames(m_fields));
}

namespace {

QString keptFieldNames(platform::ItemFields kept, platform::EntityType entity) {
    using platform::ItemField;
    const bool reminder = entity == platform::EntityType::Reminder;
    // Platform fields that have a draft counterpart take its wording from fieldNames. Times has no
    // entry here and is slotted in after the title. Status is appended last, since no draft field
    // matches it.
    const std::pair<ItemField, DraftField> asDrafted[] = {
        {ItemField::Title, DraftField::title},   {ItemField::Location, DraftField::location},
        {ItemField::Notes, DraftField::notes},   {ItemField::Url, DraftField::url},
        {ItemField::Alerts, DraftField::alerts},
    };
    QStringList names;
    for (const auto& [item, draft] : asDrafted) {
        if (kept.testFlag(item))
            names << fieldNames(draft);
        // In the order the editor shows them: the time right after the title.
        if (item == ItemField::Title && kept.testFlag(ItemField::Times))
            names << (reminder ? QStringLiteral("the due date") : fieldNames(DraftField::times));
    }
    if (kept.testFlag(ItemField::Status))
        names << QStringLiteral("the status");
    return joinedNames(names);
}

QString itemWord(platform::EntityType entity) {
    return entity == platform::EntityType::Reminder ? QStringLiteral("reminder") : QStringLiteral("event");
}

}  // namespace

QString partlyUndoneMessage(platform::ItemFields kept, platform::EntityType entity) {
    // Counts the set bits of kept: exactly one picks "it", any other count picks "them". For
    // example, Title|Notes has two bits and reads "them".
    const bool one = std::popcount(static_cast<unsigned>(kept.toInt())) == 1;
    return QStringLiteral("Undone, except %1: another program changed %2 since.")
        .arg(keptFieldNames(kept, entity), one ? QStringLiteral("it") : QStringLiteral("them"));
}

QString notUndoneMessage(platform::ItemFields kept, platform::EntityType entity) {
    // Names the kept fields when there are any; with none the sentence falls back to "this event"
    // or "this reminder".
    if (kept)
        return QStringLiteral("Not undone: another program changed %1 since.").arg(keptFieldNames(kept, entity));
    return QStringLiteral("Not undone: another program changed this %1 since.").arg(itemWord(entity));
}

}  // namespace model
