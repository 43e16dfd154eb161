// Reversing the newest change. Whatever kind of change it was, the undo compares each item it touched as the change
// left it with what stands there now, and the calendar database puts back what was there before, all of it or none.

#include "store/CalendarStore.h"

#include "model/CalendarStoreError.h"

#include <algorithm>

namespace store {
namespace {

// Refusals that no later try can get past: the item is gone or changed beyond what the undo may lay back over.
// A read-only calendar, a full disk or missing access may be mended, and the entry waits for that.
bool neverSucceeds(platform::EventStoreError::Code code) {
    using Code = platform::EventStoreError::Code;
    return code == Code::NotFound || code == Code::Conflict || code == Code::InvalidItem;
}

}  // namespace

std::optional<QString> CalendarStore::undo() {
    if (m_undoStack.empty())
        return std::nullopt;
    const UndoAction& action = m_undoStack.back().action;
    const bool reminder = action.entity == platform::EntityType::Reminder;
    // What stands there now must be read to be compared.
    if ((reminder ? m_reminderAccess : m_eventAccess) != model::AccessStatus::fullAccess)
        throw model::CalendarStoreError::notAuthorized();
    for (const QString& calendarID : action.calendarIDs) {
        if (const auto calendar = m_ek.calendar(calendarID); calendar && !calendar->allowsContentModifications)
            throw model::CalendarStoreError::noWritableCalendar();
    }
    // Without a copy of each item, taken when the change was made, nothing can be compared.
    const bool copied = !action.items.empty() && std::all_of(action.items.begin(), action.items.end(),
                                                             [](const auto& i) { return i.before || i.written; });
    platform::UndoneChange done;
    if (copied) {
        try {
            // Written at once, as a save is: staged, it was shown from a rebuilt index until the commit, after which
            // every published list was read anew.
            done = m_ek.undoChange(action.items, true);
        } catch (const platform::EventStoreError& error) {
            m_ek.reset();
            if (!neverSucceeds(error.code())) {
                reload();
                throw;
            }
            done = {};
        } catch (...) {
            m_ek.reset();
            reload();
            throw;
        }
    }
    const QString replacedID = action.replacedID;
    const QString replacingID = action.replacingID;
    const platform::EntityType entity = action.entity;
    // Undone or never to be, the entry goes: the next undo reaches the older ones.
    m_undoStack.pop_back();
    emit undoStackChanged();
    if (!done.undone) {
        reload();
        return model::notUndoneMessage(done.kept, entity);
    }
    if (!replacedID.isEmpty())
        m_undoReferences.rememberReplacement(replacingID, replacedID);
    // The undo of an earlier change of an item put back elsewhere finds it there, not in what took its place.
    for (const platform::UndoneChange::Moved& moved : done.moved)
        for (UndoEntry& entry : m_undoStack)
            for (platform::ItemChange& change : entry.action.items)
                for (std::optional<platform::StoredItem>* copy : {&change.before, &change.written})
                    if (*copy && (*copy)->place == moved.from && (*copy)->key == moved.key)
                        (*copy)->place = moved.to;
    reload();
    if (done.kept)
        return model::partlyUndoneMessage(done.kept, entity);
    return std::nullopt;
}

}  // namespace store
