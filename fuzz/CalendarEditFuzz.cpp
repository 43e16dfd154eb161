// One .ics file in a calendar folder, changed through the store as the editor and the popover change it: a new
// title, new times, a split series, one occurrence deleted, an item deleted and put back. After each change every
// file of the folder must parse, open and close each of its components, and hold every line of the file before the
// change that the change had no reason to touch, as it was; a change refused leaves every file as it was.
//
// Input: a first line naming the changes, one letter each, in order ("t" title, "m" times, "s" split, "x" one
// occurrence deleted, "r" deleted and put back, "w" the changes after it read and write whole files), then the bytes
// of the file. A first line of anything else asks for a new title.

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
};

Folder* folder = nullptr;

[[noreturn]] void failed(const QByteArray& what, const QByteArray& detail = {}) {
    std::fprintf(stderr, "calendar_edit: %s\n%s\n", what.constData(), detail.constData());
    std::abort();
}

// The .ics files of the calendar's folder, by name.
QHash<QString, QByteArray> files() {
    QHash<QString, QByteArray> all;
    const QDir dir(folder->calendar);
    for (const QString& name : dir.entryList({QStringLiteral("*.ics")}, QDir::Files | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all.insert(name, file.readAll());
    }
    return all;
}

// A file's lines without their line breaks, folds kept; a file whose first line break is a CR alone breaks every
// line there, as the writer reads it.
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

// Each file parses; where the file the run began with was balanced, each is. (An item put back is put back as it
// was, whatever it held.)
void expectWellFormed(const QHash<QString, QByteArray>& after, bool balancedInput) {
    for (const QByteArray& text : after) {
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

// Makes one change, which may rewrite the lines `touched` names; refused, it must leave every file as it was.
template <typename Change>
void change(bool balancedInput, const QByteArrayList& touched, Change&& make) {
    const QHash<QString, QByteArray> before = files();
    try {
        make();
    } catch (const platform::LocalizedError&) {
        if (files() != before)
            failed("a refused change changed a file");
        return;
    }
    const QHash<QString, QByteArray> after = files();
    expectWellFormed(after, balancedInput);
    expectKept(before, after, kStamps + touched);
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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype firstBreak = input.indexOf('\n');
    QByteArray program = firstBreak >= 0 ? input.left(firstBreak) : QByteArray();
    const bool isProgram =
        !program.isEmpty() && program.size() <= 8 &&
        std::all_of(program.begin(), program.end(), [](char c) { return QByteArray("tmsxrw").contains(c); });
    const QByteArray text = isProgram ? input.mid(firstBreak + 1) : input;
    if (!isProgram)
        program = "t";

    QDir(folder->calendar).removeRecursively();
    QDir().mkpath(folder->calendar);
    QFile file(folder->calendar + QStringLiteral("/item.ics"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        std::abort();
    file.close();

    const bool balancedInput = balanced(text);
    platform::vdir::setItemCutsForTesting(true);
    platform::vdir::VdirEventStore store(folder->privacy, folder->root);
    QStringList identifiers;
    for (const auto& item : store.catalog().items())
        if (item.kind == platform::vdir::IcsComponent::Kind::Event)
            identifiers << store.catalog().identifier(item);
    for (qsizetype step = 0; step < program.size() && !identifiers.isEmpty(); ++step) {
        const QString identifier = identifiers[step % identifiers.size()];
        // Named, not structured bindings: clang-14 lets no lambda capture those.
        const auto found = occurrences(store, identifier);
        const std::optional<PlatformEvent>& first = found.first;
        const std::optional<PlatformEvent>& later = found.second;
        if (!first)
            continue;
        switch (program[step]) {
            case 't':
                change(balancedInput, {"SUMMARY"}, [&] {
                    PlatformEvent renamed = *first;
                    renamed.title = QStringLiteral("Renamed, once");
                    store.saveEvent(renamed, Span::ThisEvent, true);
                });
                break;
            case 'm':
                change(balancedInput, {"DTSTART", "DTEND", "DURATION", "RRULE", "EXDATE", "RDATE", "RECURRENCE-ID"},
                       [&] {
                           PlatformEvent moved = later.value_or(*first);
                           if (!moved.startDate)
                               return;
                           moved.startDate = *moved.startDate + 5400;
                           moved.endDate = moved.endDate.value_or(*moved.startDate) + 7200;
                           store.saveEvent(moved, Span::ThisEvent, true);
                       });
                break;
            case 's':
                // Occurrences moved on or after the split go with the new series, under its UID.
                if (later)
                    change(balancedInput, {"SUMMARY", "RRULE", "EXDATE", "RDATE", "UID"}, [&] {
                        PlatformEvent split = *later;
                        split.title = QStringLiteral("From here on");
                        store.saveEvent(split, Span::FutureEvents, true);
                    });
                break;
            case 'x':
                if (later)
                    change(balancedInput, {"EXDATE"}, [&] { store.removeEvent(*later, Span::ThisEvent, true); });
                break;
            case 'r':
                change(balancedInput, {}, [&] {
                    const std::optional<platform::StoredItem> stored = store.storedItem(identifier);
                    if (!stored)
                        return;
                    store.removeEvent(*first, Span::FutureEvents, true);
                    store.restoreItem(*stored, true);
                });
                break;
            case 'w':
                platform::vdir::setItemCutsForTesting(false);
                break;
            default:
                break;
        }
    }
    platform::vdir::setItemCutsForTesting(true);
    return 0;
}
