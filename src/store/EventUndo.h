#pragma once

#include "platform/eventstore/PlatformTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <vector>

namespace store {

// Which ids replaced which, so that an id a screen still holds finds its event after an edit or an undo gave the
// event a new one.
class EventUndoReferences {
public:
    void rememberReplacement(const QString& oldID, const QString& newID);
    // Follows the replacements from an id to the newest one; stops at a cycle.
    QString resolve(const QString& eventID) const;

    const QHash<QString, QString>& eventIDs() const { return m_eventIDs; }

private:
    QHash<QString, QString> m_eventIDs;
};

// One change, as its undo sees it whatever kind it was: each item it touched, as stored before and after it.
struct UndoAction {
    std::vector<platform::ItemChange> items;
    // Whose access the undo needs.
    platform::EntityType entity = platform::EntityType::Event;
    // The calendars (or lists) the change wrote into, which the undo writes into again.
    QStringList calendarIDs;
    // The id of the event the change replaced and the one it gave it, the same for a deletion; empty for a change
    // that replaced none. The undo gives the old one back.
    QString replacedID;
    QString replacingID;
};

struct UndoEntry {
    QUuid id;
    QString label;  // shown to the user
    UndoAction action;
};

}  // namespace store
