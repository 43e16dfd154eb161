#pragma once

#include "platform/eventstore/PlatformTypes.h"

#include <QByteArray>

#include <optional>

namespace platform::vdir {

// The text of one item (a calendar holding the components of one UID, with the calendar's own lines and zone
// definitions, or the whole file it is alone in) read line by line for an undo, every byte kept where it was.

// The UID of the first event, to-do or journal entry of the text.
std::optional<QByteArray> firstItemUid(const QByteArray& text);

// What a calendar text holds besides its zone definitions: components of that UID, and others.
struct IcsItemPresence {
    bool item = false;
    bool others = false;
    bool otherItems = false;  // events, to-dos or journal entries of other UIDs among `others`
    bool readable = true;     // false: not one calendar whose BEGIN and END lines pair up
};
IcsItemPresence itemPresence(const QByteArray& text, const QByteArray& uid);

// The text with only the item's components of all the items it holds, its own lines and zone definitions kept: a
// copy of a whole file of many items, to go back among what the file holds now.
QByteArray itemOnly(const QByteArray& text, const QByteArray& uid);

// Where the item's components stand in the text of a whole file, as IcsItemCut::place() gives it for a file it
// cuts: a whole copy of a file it could not cut says so too, for an item deleted from it to go back where it stood.
// Empty when the text is not one calendar whose BEGIN and END lines pair up.
QByteArray placeOf(const QByteArray& text, const QByteArray& uid);

// `file` with the components of the item in place of those it holds of it, where the first of them stood, and the
// zone definitions `item` adds before its first component that is none; nullopt when either is not one calendar or
// the file holds nothing of the item.
std::optional<QByteArray> spliceItem(const QByteArray& file, const QByteArray& item, const QByteArray& uid);

// The undo of one item that a change wrote (`written`) and that another program changed since (`now`, which differs
// from it): `before` is the item before the change, nullopt when the change made it.
struct IcsUndoMerge {
    // False: `now` differs from `written` in more than fields (components added or gone, the repetition or the
    // occurrences changed, the UID, or anything of a component the change made): nothing is to be written.
    bool fieldsOnly = false;
    // `before`, each field of it that the change wrote over and another program changed since taken as that
    // program left it; nullopt when the item is to go.
    std::optional<QByteArray> text;
    // Fields both the change and another program changed, to other values.
    ItemFields kept;
    // `text` says of the item what `now` says but for when and by whom it was written: every field of the change
    // was changed again since, or back.
    bool undoesNothing = false;
};
IcsUndoMerge mergeUndo(const std::optional<QByteArray>& before, const QByteArray& written, const QByteArray& now,
                       const QByteArray& uid);

// `result` (the item an undo writes, alone or in its file) as a revision of the item `now` holds (nullopt: none
// there now): each component that says something else than its counterpart in `now`, or none is there, gets DTSTAMP
// and LAST-MODIFIED at `stamp` and a SEQUENCE never below the one of `now`, one above it where its times or repetition
// differ from those `now` has (a calendar server or an invited guest takes a copy of a lower SEQUENCE, or of an older
// stamp, than one it has had for older, and keeps the times the undo took back); each one that says what its
// counterpart says is written as `now` has it. Every other byte stays; `result` as it is where either is not one
// calendar.
QByteArray restamped(const QByteArray& result, const std::optional<QByteArray>& now, const QByteArray& uid,
                     qint64 stamp);

}  // namespace platform::vdir
