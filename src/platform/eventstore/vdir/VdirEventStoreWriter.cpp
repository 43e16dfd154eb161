#include "platform/eventstore/vdir/VdirEventStore.h"

namespace platform::vdir {

PlatformEvent VdirEventStore::saveEvent(const PlatformEvent& event, Span span, bool commit) {
    finishBackgroundReads();
    return m_writer.saveEvent(*this, event, span, commit);
}

void VdirEventStore::removeEvent(const PlatformEvent& event, Span span, bool commit) {
    finishBackgroundReads();
    m_writer.removeEvent(*this, event, span, commit);
}

std::optional<StoredItem> VdirEventStore::storedItem(const QString& identifier) const {
    if (!hasAccess(EntityType::Event) && !hasAccess(EntityType::Reminder))
        return std::nullopt;
    ensureLoaded();
    const VdirItem* item = m_catalog->item(identifier);
    if (item == nullptr ||
        !hasAccess(item->kind == IcsComponent::Kind::Todo ? EntityType::Reminder : EntityType::Event))
        return std::nullopt;
    return m_writer.storedItem(*this, identifier);
}

UndoneChange VdirEventStore::undoChange(const std::vector<ItemChange>& items, bool commit) {
    finishBackgroundReads();
    // Whether the item stands anywhere else is told by the folders as they are now, which the watch may not have
    // reported yet: what it has seen is read first, at the cost of the files it names, as the watch's own report
    // would read them. Without a complete watch every read rescans anyway.
    m_watcher.readEvents();
    readFolderChanges(true);
    ensureLoaded();
    return m_writer.undoChange(*this, items, commit);
}

PlatformReminder VdirEventStore::saveReminder(const PlatformReminder& reminder, bool commit) {
    finishBackgroundReads();
    return m_writer.saveReminder(*this, reminder, commit);
}

void VdirEventStore::removeReminder(const PlatformReminder& reminder, bool commit) {
    finishBackgroundReads();
    m_writer.removeReminder(*this, reminder, commit);
}

void VdirEventStore::commit() {
    finishBackgroundReads();
    m_writer.commit(*this);
}

void VdirEventStore::reset() {
    finishBackgroundReads();
    m_writer.reset(*this);
}

}  // namespace platform::vdir
