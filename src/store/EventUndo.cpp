#include "store/EventUndo.h"

#include <QSet>

namespace store {

void EventUndoReferences::rememberReplacement(const QString& oldID, const QString& newID) {
    // The map must never lead from the newest id back to an older one.
    m_eventIDs.remove(newID);
    if (oldID == newID)
        return;
    m_eventIDs.insert(oldID, newID);
}

QString EventUndoReferences::resolve(const QString& eventID) const {
    QString current = eventID;
    QSet<QString> visited{current};
    while (m_eventIDs.contains(current)) {
        const QString next = m_eventIDs.value(current);
        if (visited.contains(next))
            break;
        visited.insert(next);
        current = next;
    }
    return current;
}

}  // namespace store
