#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

#include <optional>
#include <vector>

namespace platform::vdir {

struct IcsOutline;

// The components of one UID (an item and its overrides) cut out of a calendar file that holds other items, to be
// edited on their own and put back in their place. Every other byte of the file stays as it was (the other items,
// the calendar's own lines, the zone definitions, folds and line ends), and libical reads and writes a few
// components instead of the thousands a large calendar holds.
class IcsItemCut {
public:
    // Nullopt where cutting could differ from editing the whole file: the text is not one plain calendar, a
    // component ends under another name than it began with, a UID or TZID is written with escapes, the UID has a
    // second component without RECURRENCE-ID or a journal entry, or the file holds nothing but the item and zone
    // definitions.
    static std::optional<IcsItemCut> of(const QByteArray& file, const QByteArray& uid);

    // A calendar of the file's own lines, all its zone definitions and the item's components: what is edited.
    const QByteArray& calendar() const { return m_calendar; }

    const QByteArray& file() const { return m_file; }
    const QByteArray& uid() const { return m_uid; }

    struct Put {
        QByteArray file;
        bool addsZones = false;
        bool keepsItem = false;  // the item has components left
    };
    // The file with the item's components replaced by the items of `edited` (calendar() edited and written again)
    // where its first one was, and with the zone definitions of `edited` whose TZID the file does not define added
    // before the file's first component that is not one. Nullopt when `edited` is not one plain calendar.
    std::optional<Put> putBack(const QByteArray& edited) const;

    // Where the item's components stood in the file, by their bytes and among the file's other components: kept with
    // a copy of calendar(), to put them back by.
    QByteArray place() const;
    // `file` with the item of `copy` (a calendar() taken before) back in it, each component where `place` says it
    // stood when the file's other components are where they were (the file is then again what it was, byte for byte)
    // or, moved, as many as they were; else in place of what of the item the file still holds, or, gone from it,
    // after the file's last component.
    // Nullopt when either is not one plain calendar, or the file holds what is left of the item alone.
    static std::optional<QByteArray> restore(const QByteArray& file, const QByteArray& copy, const QByteArray& place);

private:
    // Where each of `pieces` goes back into `file` (outlined as `outline`, without them) by `place`; nullopt when the
    // file's other components are neither where they were nor as many.
    static std::optional<std::vector<qsizetype>> placeIn(const QByteArray& file, const IcsOutline& outline,
                                                         const std::vector<QByteArrayView>& pieces,
                                                         const QByteArray& place);
    static QByteArray placed(const QByteArray& file, const std::vector<QByteArrayView>& pieces,
                             const std::vector<qsizetype>& at);

    struct Range {
        qsizetype begin = 0;
        qsizetype end = 0;
        qsizetype othersBefore = 0;  // components of the file before it that are not the item's
    };

    QByteArray m_file;
    QByteArray m_uid;
    QByteArray m_calendar;
    std::vector<Range> m_item;  // in the order of the file
    qsizetype m_others = 0;     // the file's components that are not the item's
    qsizetype m_zonesAt = 0;
    QSet<QByteArray> m_zoneIds;  // the TZIDs the file defines
};

// One component's entry of a place: where it began and how long it was, and how many of the file's `others`
// components that are not the item's stood before it.
QByteArray placeOfComponent(qsizetype begin, qsizetype size, qsizetype othersBefore, qsizetype others);

// Off, every change reads and writes its whole file: what cutting is tested against.
void setItemCutsForTesting(bool on);

}  // namespace platform::vdir
