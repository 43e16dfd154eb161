// One .ics file in a calendar folder, changed through the store as the editor and the popover change it: a new
// title, new times, a split series, one occurrence deleted, an item deleted and put back, an event made, moved to
// another calendar or deleted; and each change undone, with or without another program writing in between. After
// each change every file of the folder must parse, open and close each of its components, and hold every line of the
// file before the change that the change had no reason to touch, as it was; a change refused leaves every file as it
// was. An undo with nothing written since gives every file back byte for byte, but for the stamps of one that takes
// times or the repetition back; one after another program's write keeps what that program wrote, or writes nothing
// at all.
//
// Input: a first line naming the changes, one letter each, in order ("t" title, "m" times, "s" split, "x" one
// occurrence deleted, "r" deleted and put back, "c" an event made, "v" moved to another calendar, "d" deleted, "u"
// the last change undone, "a", "n", "k" the same after another program added a line to, renamed, or deleted each file
// the change left, "w" the changes after it read and write whole files), then the bytes of the file. A first line of
// anything else asks for a new title.

#include "platform/eventstore/vdir/IcsItemCut.h"
#include "platform/eventstore/vdir/IcsPreflight.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/FakePrivacy.h"

#include "RunFolder.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using platform::PlatformEvent;
using platform::Span;

struct Folder {
    platform::FakePrivacy privacy;
    QString root;
    QString calendar;
    QString other;  // a second calendar, to move events into
};

Folder* folder = nullptr;

[[noreturn]] void failed(const QByteArray& what, const QByteArray& detail = {}) {
    std::fprintf(stderr, "calendar_edit: %s\n%s\n", what.constData(), detail.constData());
    std::abort();
}

// The .ics files of the calendars, by path under the root.
QHash<QString, QByteArray> files() {
    QHash<QString, QByteArray> all;
    const QDir root(folder->root);
    for (const QString& calendar : {folder->calendar, folder->other}) {
        const QDir dir(calendar);
        for (const QString& name : dir.entryList({QStringLiteral("*.ics")}, QDir::Files | QDir::Hidden)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all.insert(root.relativeFilePath(dir.filePath(name)), file.readAll());
        }
    }
    return all;
}

// A file's lines without their line breaks, folds kept; a file with CRs and no LF breaks every line at a CR, as
// the writer and libical read it.
QList<QByteArray> physicalLines(const QByteArray& text) {
    const bool crBreaks = platform::vdir::breaksLinesWithCr(text);
    QList<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\n' &&
               !(crBreaks && text[end] == '\r' && (end + 1 >= text.size() || text[end + 1] != '\n')))
            ++end;
        const qsizetype contentEnd = end > pos && text[end - 1] == '\r' ? end - 1 : end;
        QByteArray line = text.mid(pos, contentEnd - pos);
        pos = end + 1;
        if (!lines.isEmpty() && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t'))
            lines.last() += '\n' + line;
        else
            lines << line;
    }
    return lines;
}

// A line as a parser reads it, across its folds: a BEGIN line folded after its start (or behind an empty first line)
// is one.
QByteArray unfolded(const QByteArray& line) {
    return QByteArray(line).replace("\n ", "").replace("\n\t", "");
}

QByteArray nameOf(const QByteArray& folded) {
    const QByteArray line = unfolded(folded);
    qsizetype end = 0;
    while (end < line.size() && line[end] != ':' && line[end] != ';')
        ++end;
    return line.left(end).toUpper();
}

// Whether a line says something an edit must keep: a property with a value (BEGIN and END lines are written as
// libical spells them, and a property without a value says nothing).
bool carriesSomething(const QByteArray& line) {
    const QByteArray name = nameOf(line);
    if (name.isEmpty() || name == "BEGIN" || name == "END" || name.startsWith("\xEF\xBB\xBF"))
        return false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i + 1 < line.size();
    }
    return false;
}

// Whether every BEGIN line of the text has its END, and no END comes without its BEGIN.
bool balanced(const QByteArray& text) {
    const QByteArray byteOrderMark = "\xEF\xBB\xBF";
    QList<QByteArray> open;
    for (const QByteArray& line :
         physicalLines(text.startsWith(byteOrderMark) ? text.mid(byteOrderMark.size()) : text)) {
        const QByteArray name = nameOf(line);
        const QByteArray component = unfolded(line).mid(name.size() + 1).trimmed().toUpper();
        if (name == "BEGIN") {
            open << component;
        } else if (name == "END") {
            if (open.isEmpty() || open.last() != component)
                return false;
            open.removeLast();
        }
    }
    return open.isEmpty();
}

// Each file written parses; where the file the run began with was balanced, each is. (An item put back is put back
// as it was, whatever it held.)
void expectWellFormed(const QHash<QString, QByteArray>& before, const QHash<QString, QByteArray>& after,
                      bool balancedInput) {
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QByteArray& text = it.value();
        if (before.contains(it.key()) && before.value(it.key()) == text)
            continue;
        if (balancedInput && !balanced(text))
            failed("a BEGIN without its END, or an END without its BEGIN", text);
        icalcomponent* root = icalparser_parse_string(text.constData());
        if (!root)
            failed("a file written that libical cannot read", text);
        icalcomponent_free(root);
    }
}

// Every line of `before` that carries something and is none of `touched` is in `after`, as often.
void expectKept(const QHash<QString, QByteArray>& before, const QHash<QString, QByteArray>& after,
                const QByteArrayList& touched) {
    QHash<QByteArray, int> present;
    for (const QByteArray& text : after)
        for (const QByteArray& line : physicalLines(text))
            ++present[line];
    for (const QByteArray& text : before) {
        for (const QByteArray& line : physicalLines(text)) {
            if (!carriesSomething(line) || touched.contains(nameOf(line)))
                continue;
            if (--present[line] < 0)
                failed(QByteArray("a line lost or respelled: ") + line, after.values().join("\n=====\n"));
        }
    }
}

// What every change may rewrite of an item: when and by whom it was last changed.
const QByteArrayList kStamps{"DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};

// The files without the lines that say when and how often their items were written, which an undo that takes times
// or the repetition back writes anew.
QHash<QString, QByteArray> unstamped(QHash<QString, QByteArray> files) {
    for (QByteArray& text : files) {
        QList<QByteArray> lines = physicalLines(text);
        lines.removeIf([](const QByteArray& line) { return kStamps.contains(nameOf(line)); });
        text = lines.join('\n');
    }
    return files;
}

// What the last change did, for it to be undone: each item it touched as stored before and after it, and the files.
struct Undoable {
    std::vector<platform::ItemChange> items;
    QHash<QString, QByteArray> before;
    QHash<QString, QByteArray> after;
};
std::optional<Undoable> lastChange;

// Makes one change of the item `identifier` (empty: of none), which may rewrite the lines `touched` names, and
// returns the identifier of the item it leaves (empty: the same); refused, it must leave every file as it was.
// The lines of a deleted item go with it: `touched` nullopt.
template <typename Change>
void change(platform::vdir::VdirEventStore& store, const QString& identifier, bool balancedInput,
            const std::optional<QByteArrayList>& touched, Change&& make) {
    const QHash<QString, QByteArray> before = files();
    std::optional<platform::StoredItem> copy = identifier.isEmpty() ? std::nullopt : store.storedItem(identifier);
    QString result;
    try {
        result = make();
    } catch (const platform::LocalizedError&) {
        if (files() != before)
            failed("a refused change changed a file");
        return;
    }
    const QHash<QString, QByteArray> after = files();
    expectWellFormed(before, after, balancedInput);
    if (touched)
        expectKept(before, after, kStamps + *touched);
    Undoable undoable{{}, before, after};
    if (!identifier.isEmpty())
        undoable.items.push_back({std::move(copy), store.storedItem(identifier)});
    if (!result.isEmpty() && result != identifier)
        undoable.items.push_back({std::nullopt, store.storedItem(result)});
    if (undoable.items.empty())
        lastChange.reset();
    else
        lastChange = std::move(undoable);
}

// As a sync tool writes a file: under another name, then renamed over it.
void writeAsSync(const QString& relative, const QByteArray& content) {
    const QString path = folder->root + QLatin1Char('/') + relative;
    const QString temporary = path + QStringLiteral(".sync.tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::abort();
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        std::abort();
}

// Undoes the last change, after another program's `outside` write to each file the change left: none, "a" a line
// of its own added, "n" the first title renamed, "k" the file deleted.
void undoLast(platform::vdir::VdirEventStore& store, bool balancedInput, char outside) {
    if (!lastChange)
        return;
    const Undoable undoable = *std::exchange(lastChange, std::nullopt);
    const QByteArray added = "X-FUZZ-SERVER:7";
    const QByteArray renamed = "SUMMARY:Renamed elsewhere";
    int written = 0;
    for (auto it = undoable.after.cbegin(); it != undoable.after.cend(); ++it) {
        if (undoable.before.value(it.key()) == it.value() && undoable.before.contains(it.key()))
            continue;
        QByteArray text = it.value();
        if (outside == 'a') {
            const qsizetype end = text.indexOf("\nEND:VEVENT");
            if (end < 0)
                continue;
            text.insert(end + 1, added + "\r\n");
        } else if (outside == 'n') {
            const qsizetype at = text.indexOf("\nSUMMARY");
            if (at < 0)
                continue;
            qsizetype lineEnd = at + 1;
            while (lineEnd < text.size() && text[lineEnd] != '\r' && text[lineEnd] != '\n')
                ++lineEnd;
            text.replace(at + 1, lineEnd - at - 1, renamed);
        } else if (outside == 'k') {
            QFile::remove(folder->root + QLatin1Char('/') + it.key());
            ++written;
            continue;
        } else {
            continue;
        }
        writeAsSync(it.key(), text);
        ++written;
    }
    const QHash<QString, QByteArray> beforeUndo = files();
    platform::UndoneChange done;
    try {
        done = store.undoChange(undoable.items, true);
    } catch (const platform::LocalizedError&) {
        if (files() != beforeUndo)
            failed("a refused undo changed a file");
        return;
    }
    const QHash<QString, QByteArray> after = files();
    if (!done.undone) {
        if (after != beforeUndo)
            failed("an undo that did nothing changed a file");
        return;
    }
    expectWellFormed(beforeUndo, after, balancedInput);
    if (written == 0) {
        if (after != undoable.before && unstamped(after) != unstamped(undoable.before))
            failed("an undo with nothing written since did not give every file back as it was",
                   QByteArrayList(after.values()).join("\n=====\n") + "\n===== was =====\n" +
                       QByteArrayList(undoable.before.values()).join("\n=====\n"));
        return;
    }
    // What the other program wrote stays, and so does every line the change found.
    const QByteArray& mark = outside == 'a' ? added : renamed;
    qsizetype marks = 0;
    for (const QByteArray& text : after)
        marks += text.count(mark);
    if (outside != 'k' && marks < written)
        failed("an undo dropped what another program wrote since: " + mark,
               QByteArrayList(after.values()).join("\n=====\n"));
    expectKept(undoable.before, after, kStamps + (outside == 'n' ? QByteArrayList{"SUMMARY"} : QByteArrayList{}));
}

// The first occurrence of the item's series, and one after it that is no detached occurrence, if the series has one
// within two months.
std::pair<std::optional<PlatformEvent>, std::optional<PlatformEvent>> occurrences(platform::vdir::VdirEventStore& store,
                                                                                  const QString& identifier) {
    const std::optional<PlatformEvent> first = store.event(identifier);
    if (!first || !first->startDate)
        return {first, std::nullopt};
    for (const PlatformEvent& e : store.events(*first->startDate, *first->startDate + 61 * 86400.0, std::nullopt))
        if (e.eventIdentifier == identifier && e.occurrenceDate && first->occurrenceDate &&
            *e.occurrenceDate > *first->occurrenceDate && !e.isDetached)
            return {first, e};
    return {first, std::nullopt};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const QString home = startRunFolder(argc, argv).path();
    folder = new Folder;
    folder->root = home + QStringLiteral("/calendars");
    // A collection as a sync tool lays it out, without metadata.
    folder->calendar = folder->root + QStringLiteral("/personal");
    folder->other = folder->root + QStringLiteral("/other");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype firstBreak = input.indexOf('\n');
    QByteArray program = firstBreak >= 0 ? input.left(firstBreak) : QByteArray();
    const bool isProgram =
        !program.isEmpty() && program.size() <= 12 &&
        std::all_of(program.begin(), program.end(), [](char c) { return QByteArray("tmsxrwcvduank").contains(c); });
    const QByteArray text = isProgram ? input.mid(firstBreak + 1) : input;
    if (!isProgram)
        program = "t";

    QDir(folder->root).removeRecursively();
    QDir().mkpath(folder->calendar);
    QDir().mkpath(folder->other);
    QFile file(folder->calendar + QStringLiteral("/item.ics"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        std::abort();
    file.close();
    QFile named(folder->other + QStringLiteral("/displayname"));
    if (!named.open(QIODevice::WriteOnly) || named.write("Other") != 5)
        std::abort();
    named.close();

    const bool balancedInput = balanced(text);
    platform::vdir::setItemCutsForTesting(true);
    lastChange.reset();
    platform::vdir::VdirEventStore store(folder->privacy, folder->root);
    QStringList identifiers;
    for (const auto& item : store.catalog().items())
        if (item.kind == platform::vdir::IcsComponent::Kind::Event)
            identifiers << store.catalog().identifier(item);
    const std::optional<platform::PlatformCalendar> personal = store.calendar(QStringLiteral("personal"));
    const std::optional<platform::PlatformCalendar> other = store.calendar(QStringLiteral("other"));
    for (qsizetype step = 0; step < program.size(); ++step) {
        switch (program[step]) {
            case 'u':
                undoLast(store, balancedInput, 0);
                continue;
            case 'a':
            case 'n':
            case 'k':
                undoLast(store, balancedInput, program[step]);
                continue;
            case 'c':
                if (personal)
                    change(store, QString(), balancedInput, QByteArrayList{}, [&] {
                        PlatformEvent made;
                        made.calendar = personal;
                        made.title = QStringLiteral("Made here");
                        made.startDate = core::Date(1773133200.0);
                        made.endDate = core::Date(1773136800.0);
                        const PlatformEvent saved = store.saveEvent(made, Span::ThisEvent, true);
                        identifiers << saved.eventIdentifier;
                        return saved.eventIdentifier;
                    });
                continue;
            case 'w':
                platform::vdir::setItemCutsForTesting(false);
                continue;
            default:
                break;
        }
        if (identifiers.isEmpty())
            continue;
        const QString identifier = identifiers[step % identifiers.size()];
        // Named, not structured bindings: clang-14 lets no lambda capture those.
        const auto found = occurrences(store, identifier);
        const std::optional<PlatformEvent>& first = found.first;
        const std::optional<PlatformEvent>& later = found.second;
        if (!first)
            continue;
        switch (program[step]) {
            case 't':
                change(store, identifier, balancedInput, QByteArrayList{"SUMMARY"}, [&] {
                    PlatformEvent renamed = *first;
                    renamed.title = QStringLiteral("Renamed, once");
                    return store.saveEvent(renamed, Span::ThisEvent, true).eventIdentifier;
                });
                break;
            case 'm':
                change(store, identifier, balancedInput,
                       QByteArrayList{"DTSTART", "DTEND", "DURATION", "RRULE", "EXDATE", "RDATE", "RECURRENCE-ID"},
                       [&] {
                           PlatformEvent moved = later.value_or(*first);
                           if (!moved.startDate)
                               return QString();
                           moved.startDate = *moved.startDate + 5400;
                           moved.endDate = moved.endDate.value_or(*moved.startDate) + 7200;
                           return store.saveEvent(moved, Span::ThisEvent, true).eventIdentifier;
                       });
                break;
            case 's':
                // Occurrences moved on or after the split go with the new series, under its UID.
                if (later)
                    change(store, identifier, balancedInput,
                           QByteArrayList{"SUMMARY", "RRULE", "EXDATE", "RDATE", "UID"}, [&] {
                               PlatformEvent split = *later;
                               split.title = QStringLiteral("From here on");
                               const QString made = store.saveEvent(split, Span::FutureEvents, true).eventIdentifier;
                               identifiers << made;
                               return made;
                           });
                break;
            case 'x':
                if (later)
                    change(store, identifier, balancedInput, QByteArrayList{"EXDATE"}, [&] {
                        store.removeEvent(*later, Span::ThisEvent, true);
                        return QString();
                    });
                break;
            case 'r':
                change(store, identifier, balancedInput, std::nullopt, [&] {
                    store.removeEvent(*first, Span::FutureEvents, true);
                    return QString();
                });
                undoLast(store, balancedInput, 0);
                break;
            case 'v':
                // The first occurrence shown may be one moved before the series' start: the series is then split
                // where that occurrence stood in it, and the part from there on moved.
                if (other)
                    change(store, identifier, balancedInput,
                           first->isDetached ? QByteArrayList{"RRULE", "EXDATE", "RDATE", "UID"} : QByteArrayList{},
                           [&] {
                               PlatformEvent moved = *first;
                               moved.calendar = other;
                               const QString made = store.saveEvent(moved, Span::FutureEvents, true).eventIdentifier;
                               identifiers << made;
                               return made;
                           });
                break;
            case 'd':
                change(store, identifier, balancedInput, std::nullopt, [&] {
                    store.removeEvent(*first, Span::FutureEvents, true);
                    return QString();
                });
                break;
            default:
                break;
        }
    }
    platform::vdir::setItemCutsForTesting(true);
    lastChange.reset();
    return 0;
}
