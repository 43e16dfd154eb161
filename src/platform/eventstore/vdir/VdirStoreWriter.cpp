#include "platform/eventstore/vdir/VdirStoreWriter.h"

#include "core/Log.h"
#include "platform/eventstore/vdir/IcsFileParser.h"
#include "platform/eventstore/vdir/IcsPreflight.h"
#include "platform/eventstore/vdir/IcsRuleText.h"
#include "platform/eventstore/vdir/IcsRuleWriter.h"
#include "platform/eventstore/vdir/IcsText.h"
#include "platform/eventstore/vdir/IcsUndoMerge.h"
#include "platform/eventstore/vdir/VdirEventMapping.h"
#include "platform/eventstore/vdir/VdirEventStore.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace platform::vdir {
namespace {

using Code = EventStoreError::Code;

qint64 wholeSeconds(core::Date date) {
    return static_cast<qint64>(std::trunc(date.secondsSince1970()));
}
qint64 nowSeconds() {
    return wholeSeconds(core::Date::now());
}

[[noreturn]] void fail(Code code) {
    throw EventStoreError::withDefaultMessage(code);
}

// Refuses a change of an item that is never written back, saying why where the item, not its calendar, is the
// reason.
void refuseIfLocked(VdirItem::Lock lock) {
    if (lock == VdirItem::Lock::None)
        return;
    const std::optional<QString> why = lockReason(lock);
    if (!why)
        fail(Code::ReadOnly);
    throw EventStoreError(Code::ReadOnly, QStringLiteral("This item cannot be changed: %1.").arg(*why));
}

QByteArray newUid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
}

std::optional<QString> urlText(const std::optional<QUrl>& url) {
    if (!url) {
        return std::nullopt;
    }
    return url->toString();
}

QList<AlarmTime> alarmTimes(const std::vector<PlatformAlarm>& alarms) {
    QList<AlarmTime> times;
    for (const PlatformAlarm& alarm : alarms) {
        AlarmTime time;
        if (alarm.absoluteDate) {
            time.at = wholeSeconds(*alarm.absoluteDate);
        } else {
            time.offset = static_cast<qint64>(std::llround(alarm.relativeOffset));
        }
        times.append(time);
    }
    return times;
}

QString calendarIdOf(const std::optional<PlatformCalendar>& calendar) {
    return calendar ? calendar->calendarIdentifier : QString();
}

bool timesDiffer(const PlatformEvent& a, const PlatformEvent& b) {
    return a.startDate != b.startDate || a.endDate != b.endDate || a.isAllDay != b.isAllDay || a.timeZone != b.timeZone;
}

// The zone timed values are written in. A new event without one gets the
// user's zone, as new events do on the platform; nullopt keeps a floating
// event floating.
std::optional<core::TimeZone> zoneFor(const PlatformEvent& event, bool isNew) {
    if (event.timeZone || !isNew) {
        return event.timeZone;
    }
    return core::TimeZone::current();
}

// Copies what the caller changed (`wanted` against `current`, both as read)
// onto one component; fields it did not change stay exactly as the file has them.
void applyChangedFields(IcsEditor& editor, icalcomponent* target, const PlatformEvent& wanted,
                        const PlatformEvent* current) {
    if (!current || wanted.title != current->title) {
        setTextProperty(target, ICAL_SUMMARY_PROPERTY, wanted.title);
    }
    if (!current || wanted.location != current->location) {
        setTextProperty(target, ICAL_LOCATION_PROPERTY, wanted.location);
    }
    if (!current || wanted.notes != current->notes) {
        setTextProperty(target, ICAL_DESCRIPTION_PROPERTY, wanted.notes);
    }
    if (!current || wanted.url != current->url) {
        setUrl(target, urlText(wanted.url));
    }
    if (current ? wanted.availability != current->availability : wanted.availability == Availability::Free) {
        setTransparent(target, wanted.availability == Availability::Free);
    }
    if (current ? wanted.alarms != current->alarms : !wanted.alarms.empty()) {
        editor.setAlarms(target, alarmTimes(wanted.alarms));
    }
}

QList<QByteArray> ruleTexts(const QList<PlatformRecurrenceRule>& rules, IcsEditor::StartKind kind) {
    QList<QByteArray> texts;
    for (const PlatformRecurrenceRule& rule : rules) {
        texts.append(rruleText(rule, kind, core::TimeZone::current()));
    }
    return texts;
}

// Start and end for a series whose occurrence `current` becomes `wanted`,
// when the series itself starts at `seriesStart`: the same shift, and the
// wanted length. All-day shifts are kept at midday so that a day of 23 or 25
// hours cannot move them to another date.
std::pair<qint64, qint64> shiftedTimes(qint64 seriesStart, const PlatformEvent& wanted, const PlatformEvent& current) {
    const qint64 wantedStart = wholeSeconds(*wanted.startDate);
    const qint64 wantedEnd = wholeSeconds(wanted.endDate.value_or(*wanted.startDate));
    if (!current.startDate || seriesStart == wholeSeconds(*current.startDate)) {
        return {wantedStart, wantedEnd};
    }
    qint64 start = seriesStart + (wantedStart - wholeSeconds(*current.startDate));
    if (wanted.isAllDay) {
        start += 12 * 3600;
    }
    return {start, start + (wantedEnd - wantedStart)};
}

// The override of the occurrence a change names: of several that the file gives it, the copy the change was read
// as. The file must give it as often as when it was read; a file that gives it more than once where the change names
// no copy leaves which one is meant untold.
icalcomponent* namedOverride(const IcsEditor& editor, const QByteArray& uid, qint64 occurrence,
                             const std::optional<OverrideCopy>& copy) {
    const QList<icalcomponent*> overrides = editor.overridesAt(uid, occurrence);
    if (copy ? overrides.size() != copy->count : overrides.size() > 1) {
        throw EventStoreError::occurrenceGivenTwice();
    }
    return overrides.value(copy ? copy->index : 0);
}

}  // namespace

IcsEditor VdirStoreWriter::editorFor(icalcomponent* calendar) {
    return IcsEditor(calendar, core::TimeZone::current(), [this](const QString& tzid, icalcomponent* vtimezone) {
        return m_zones.resolve(tzid, vtimezone);
    });
}

VdirStoreWriter::OpenFile VdirStoreWriter::open(const VdirCatalog& catalog, const VdirItem& item,
                                                const QString& revision) {
    OpenFile file;
    file.path = catalog.path(item);
    const VdirCollection& collection = catalog.collections()[static_cast<size_t>(item.collectionIndex)];
    file.folder = {collection.folder.path, VdirItemKinds{collection.isEventCalendar(), collection.isReminderList()},
                   VdirItemKinds{collection.folder.declaresEvents, collection.folder.declaresTodos},
                   catalog.fileCount(item.collectionIndex)};
    const QString& path = file.path;
    if (m_files.isStaged(path)) {
        const std::optional<QByteArray> staged = m_files.stagedContent(path);
        if (!staged) {
            fail(Code::NotFound);
        }
        file.original = *staged;
    } else {
        const std::optional<Etag> remembered = Etag::fromString(revision.isEmpty() ? item.etag() : revision);
        const auto refuse = [&path] {
            core::log(QStringLiteral("refusing to write %1: it changed on disk since it was read").arg(path));
            fail(Code::Conflict);
        };
        // Changed or gone since the caller read it: never overwrite what we did not see, nor read it.
        if (!remembered || !m_files.isCurrent(path, *remembered)) {
            refuse();
        }
        const std::optional<FileSnapshot> snapshot = readSnapshot(path);
        if (!snapshot || !m_files.isCurrent(path, *remembered)) {
            refuse();
        }
        file.original = snapshot->content;
        file.expected = *remembered;
    }
    prepareLibical();
    const IcsPreflight preflight = preflightIcs(file.original);
    if (!preflight.problem.isEmpty()) {
        fail(Code::InvalidItem);
    }
    // Reading and writing a calendar of thousands of events to change one held the main thread for a long time.
    file.cut = IcsItemCut::of(file.original, item.uidBytes());
    if (file.cut) {
        file.original = file.cut->calendar();
    }
    file.kept = IcsKeptLines(file.original);
    file.tree.reset(icalparser_parse_string(file.kept.marked().constData()));
    if (!file.tree || icalcomponent_isa(file.tree.get()) != ICAL_VCALENDAR_COMPONENT) {
        fail(Code::InvalidItem);
    }
    forgetEmptyProperties(file.tree.get());
    restoreRulesWithBothEnds(file.tree.get());
    file.kept.noteUnchanged(file.tree.get());
    if (file.kept.losesLines()) {
        refuseIfLocked(VdirItem::Lock::Content);
    }
    return file;
}

const VdirCollection& VdirStoreWriter::writableCollection(VdirEventStore& store, const QString& calendarIdentifier,
                                                          EntityType kind) {
    const VdirCollection* collection = store.catalog().collectionById(calendarIdentifier);
    if (collection == nullptr) {
        fail(Code::InvalidItem);
    }
    // Filed into the other kind of collection, an item would turn a reminder list into a calendar (or the
    // reverse) for every reader of the folder.
    if (kind == EntityType::Event ? !collection->isEventCalendar() : !collection->isReminderList()) {
        throw EventStoreError::wrongKindOfCalendar();
    }
    if (!collection->folder.writable || !collection->calendar.allowsContentModifications) {
        fail(Code::ReadOnly);
    }
    return *collection;
}

VdirStoreWriter::Target VdirStoreWriter::changeTarget(VdirEventStore& store, const PlatformEvent& event,
                                                      const std::optional<core::Date>& occurrenceDate) {
    std::vector<PlatformEvent> copies;
    if (occurrenceDate) {
        copies = store.occurrenceCopies(event.eventIdentifier, *occurrenceDate);
    } else if (std::optional<PlatformEvent> first = store.event(event.eventIdentifier)) {
        copies.push_back(std::move(*first));
    }
    const VdirItem* item = store.catalog().item(event.eventIdentifier);
    if (copies.empty() || item == nullptr) {
        fail(Code::NotFound);
    }
    refuseIfLocked(item->lock);
    // Of the copies of an occurrence the item gives more than once, the one the event was read as, never another
    // found by its date; where only one of them shows, that one.
    const std::optional<OverrideCopy> named = readRevision(event.revision).copy;
    if (copies.size() > 1 && !named) {
        throw EventStoreError::occurrenceGivenTwice();
    }
    const auto chosen = std::find_if(copies.begin(), copies.end(), [&](const PlatformEvent& copy) {
        return !named || readRevision(copy.revision).copy == named;
    });
    if (chosen == copies.end()) {
        fail(Code::NotFound);
    }
    writableCollection(store, calendarIdOf(chosen->calendar), EntityType::Event);
    return {*chosen, item, readRevision(chosen->revision).copy};
}

std::optional<PlatformEvent> VdirStoreWriter::savedOccurrence(VdirEventStore& store, const QString& identifier,
                                                              core::Date date,
                                                              const std::optional<OverrideCopy>& copy) {
    std::vector<PlatformEvent> copies = store.occurrenceCopies(identifier, date);
    const auto written = std::find_if(copies.begin(), copies.end(), [&](const PlatformEvent& saved) {
        return !copy || readRevision(saved.revision).copy == copy;
    });
    if (written != copies.end()) {
        return std::move(*written);
    }
    return copies.empty() ? std::nullopt : std::optional(std::move(copies.front()));
}

void VdirStoreWriter::stage(OpenFile& file, bool keepFile) {
    m_itemWrites.remove(file.path);
    // A file is cut only where it holds other items.
    if (!keepFile && !file.cut) {
        keepKindOfEmptiedFolder(file);
        m_overlaid.insert(file.path);
        m_files.stageRemove(file.path, file.expected);
        m_toShow.emplace_back(file.path, std::nullopt);
        return;
    }
    QByteArray text = file.kept.writeFile(file.tree.get());
    if (file.cut) {
        std::optional<IcsItemCut::Put> put = file.cut->putBack(text);
        if (!put) {
            fail(Code::Other);
        }
        // A zone definition added may change how the file's other items read their times.
        if (!put->addsZones) {
            m_itemWrites.insert(file.path, VdirItemWrite{VdirFileCache::digestOf(file.cut->file()), put->file,
                                                         QString::fromUtf8(file.cut->uid()),
                                                         put->keepsItem ? std::optional(text) : std::nullopt});
        }
        text = std::move(put->file);
    }
    m_overlaid.insert(file.path);
    m_files.stageReplace(file.path, text, file.expected);
    m_toShow.emplace_back(file.path, std::move(text));
}

void VdirStoreWriter::keepKindOfEmptiedFolder(const OpenFile& file) {
    // Emptied, a folder without metadata is a calendar only while nothing else lies in it either (a stray file makes
    // it none), and one whose `components` file names only to-dos becomes a list: the undo of the deletion would find
    // no calendar to put the item back into.
    const OpenFile::Folder& folder = file.folder;
    const VdirWriter::FolderChanges staged = m_files.changesIn(folder.path);
    if (folder.declared.covers(folder.kinds) || staged.created > 0 ||
        static_cast<size_t>(staged.removed) + 1 < folder.files)
        return;
    // A sync tool's collection stays one by its name or colour, and, naming no kind and holding nothing, a calendar.
    // A mark there would be the app's alone, and would make a task list an event was filed into by mistake a
    // calendar for good.
    if (!folder.declared.any() && !folder.kinds.todos &&
        (QFileInfo::exists(folder.path + QLatin1String("/displayname")) ||
         QFileInfo::exists(folder.path + QLatin1String("/color"))))
        return;
    const QString path = kindsFile(folder.path);
    if (m_files.isStaged(path))
        return;
    // Written in the commit with the deletion, or the deletion is refused: either both happen or neither does.
    const auto refuse = [&](const QString& why) {
        core::log(QStringLiteral("refusing to empty %1: its components file %2").arg(folder.path, why));
        throw EventStoreError(Code::ReadOnly,
                              QStringLiteral("This is the last item of its calendar, whose “components” file cannot be "
                                             "changed to keep the emptied folder a calendar: %1.")
                                  .arg(why));
    };
    if (QFileInfo(path).isSymLink())
        refuse(QStringLiteral("it is a link"));
    std::optional<FileSnapshot> snapshot;
    try {
        snapshot = readSnapshot(path);
    } catch (const WriteError& error) {
        refuse(QStringLiteral("it cannot be read (%1)").arg(error.detail()));
    }
    if (!snapshot) {
        m_files.stageCreateAt(path, namingKinds({}, folder.kinds));
        return;
    }
    // One that names neither kind says something of the folder we cannot read.
    if (!kindsNamedBy(snapshot->content).any())
        refuse(QStringLiteral("it names neither events nor to-dos"));
    m_files.stageReplace(path, namingKinds(snapshot->content, folder.kinds), snapshot->etag);
}

QString VdirStoreWriter::stageNew(QString folder, const QByteArray& uid, icalcomponent* calendar,
                                  const IcsKeptLines& kept) {
    QByteArray text = kept.write(calendar);
    const QString path = m_files.stageCreate(folder, QString::fromUtf8(uid), text);
    m_overlaid.insert(path);
    m_toShow.emplace_back(path, std::move(text));
    return path;
}

void VdirStoreWriter::finish(VdirEventStore& store, bool commitNow) {
    // Parsing the staged texts (a calendar file may hold thousands of events) and rebuilding the index for
    // them is only worth it when they are to be read before the commit.
    std::vector<std::pair<QString, std::optional<QByteArray>>> toShow = std::exchange(m_toShow, {});
    if (!commitNow) {
        for (auto& [path, text] : toShow)
            store.catalog().stage(path, std::move(text));
        return;
    }
    try {
        commit(store);
    } catch (const EventStoreError&) {
        // A change meant to be written at once must not linger as if saved:
        // the store shows the files as they are, and a later commit cannot
        // write it behind the caller's back.
        m_files.reset();
        m_overlaid.clear();
        store.catalog().clearStaged();
        store.reloadNow();
        throw;
    }
}

QString VdirStoreWriter::identifierOf(VdirEventStore& store, const QString& path, const QByteArray& uid) const {
    QString inAnotherFile;
    for (const VdirItem* item : store.catalog().itemsWithUid(uid)) {
        if (store.catalog().path(*item) == path) {
            return store.catalog().identifier(*item);
        }
        inAnotherFile = store.catalog().identifier(*item);
    }
    // A commit takes another name when the UID's one was taken meanwhile.
    return inAnotherFile;
}

std::optional<QString> VdirStoreWriter::moveDestination(VdirEventStore& store, const PlatformEvent& event,
                                                        const PlatformEvent& current) {
    const QString wanted = calendarIdOf(event.calendar);
    // A calendar that no longer exists leaves the event where it is.
    if (wanted.isEmpty() || wanted == calendarIdOf(current.calendar) ||
        store.catalog().collectionById(wanted) == nullptr) {
        return std::nullopt;
    }
    return writableCollection(store, wanted, EntityType::Event).folder.path;
}

QString VdirStoreWriter::stageEdited(VdirEventStore& store, OpenFile& file, IcsEditor& editor, const QByteArray& uid,
                                     const QString& identifier, const std::optional<QString>& destination,
                                     bool commitNow) {
    if (!destination) {
        stage(file, true);
        finish(store, commitNow);
        return identifier;
    }
    IcsTree moved = editor.copyItem(uid);
    const bool keepFile = editor.removeItem(uid);
    stage(file, keepFile);
    const QString path = stageNew(*destination, uid, moved.get(), file.kept);
    finish(store, commitNow);
    return identifierOf(store, path, uid);
}

void VdirStoreWriter::commit(VdirEventStore& store) {
    if (m_overlaid.isEmpty() && !m_files.hasChanges()) {
        return;
    }
    // A failed commit drops them: a retry reads its files back whole.
    const QHash<QString, VdirItemWrite> itemWrites = std::exchange(m_itemWrites, {});
    QStringList paths = m_files.commit();
    for (auto it = itemWrites.cbegin(); it != itemWrites.cend(); ++it) {
        if (paths.contains(it.key())) {
            store.catalog().expectWrite(it.key(), it.value());
        }
    }
    // A staged creation may have been written under another name, or removed again before the commit.
    for (const QString& path : std::as_const(m_overlaid)) {
        if (!paths.contains(path)) {
            paths.append(path);
        }
    }
    m_overlaid.clear();
    store.reloadFiles(paths);
}

void VdirStoreWriter::reset(VdirEventStore& store) {
    m_files.reset();
    m_itemWrites.clear();
    m_overlaid.clear();
    m_toShow.clear();
    store.catalog().clearStaged();
    store.catalog().clear();
    store.reloadNow();
}

PlatformEvent VdirStoreWriter::saveEvent(VdirEventStore& store, const PlatformEvent& event, Span span, bool commitNow) {
    const AuthorizationStatus access = store.authorizationStatus(EntityType::Event);
    if (access != AuthorizationStatus::FullAccess && access != AuthorizationStatus::WriteOnly) {
        fail(Code::AccessDenied);
    }
    if (!event.startDate) {
        fail(Code::InvalidItem);
    }
    const qint64 now = nowSeconds();

    if (event.eventIdentifier.isEmpty()) {
        (void)store.calendars(EntityType::Event);  // loads the catalog
        const VdirCollection& collection = writableCollection(store, calendarIdOf(event.calendar), EntityType::Event);
        const QByteArray uid = newUid();
        IcsTree tree = newCalendarWith(ICAL_VEVENT_COMPONENT, uid, now);
        IcsEditor editor = editorFor(tree.get());
        icalcomponent* master = editor.master(uid);
        applyChangedFields(editor, master, event, nullptr);
        editor.setTimes(master, wholeSeconds(*event.startDate), wholeSeconds(event.endDate.value_or(*event.startDate)),
                        event.isAllDay, zoneFor(event, true));
        if (event.hasRecurrenceRules()) {
            editor.setRecurrenceRules(uid, ruleTexts(event.recurrenceRules, editor.startKind(uid)));
        }
        const QString path = stageNew(collection.folder.path, uid, tree.get(), IcsKeptLines());
        finish(store, commitNow);
        const QString identifier = identifierOf(store, path, uid);
        if (auto saved = store.event(identifier, *event.startDate)) {
            return *saved;
        }
        if (auto first = store.event(identifier)) {
            return *first;
        }
        // Write-only access cannot read the event back; it was saved all the same.
        PlatformEvent saved = event;
        saved.eventIdentifier = identifier;
        saved.calendarItemIdentifier = identifier;
        saved.calendarItemExternalIdentifier = QString::fromUtf8(uid);
        saved.externalIdentifierBytes = uid;
        saved.occurrenceDate = event.startDate;
        return saved;
    }

    const auto [current, item, copy] = changeTarget(store, event, event.occurrenceDate.value_or(*event.startDate));
    OpenFile file = open(store.catalog(), *item, readRevision(event.revision).fileRevision);
    IcsEditor editor = editorFor(file.tree.get());
    // Staging rebuilds the catalog: nothing of `item` is used after it.
    const QByteArray uid = item->uidBytes();
    const QString identifier = store.catalog().identifier(*item);
    const int collectionIndex = item->collectionIndex;
    const qint64 occurrence = wholeSeconds(*current.occurrenceDate);
    const bool timesChanged = timesDiffer(event, current);
    const bool rulesChanged = event.recurrenceRules != current.recurrenceRules;
    icalcomponent* master = editor.master(uid);

    if (!editor.isRecurring(uid)) {
        icalcomponent* target = master != nullptr ? master : editor.overridesOf(uid).value(0);
        if (target == nullptr) {
            fail(Code::NotFound);
        }
        applyChangedFields(editor, target, event, &current);
        if (timesChanged) {
            editor.setTimes(target, wholeSeconds(*event.startDate),
                            wholeSeconds(event.endDate.value_or(*event.startDate)), event.isAllDay,
                            zoneFor(event, false));
        }
        if (rulesChanged) {
            editor.setRecurrenceRules(uid, ruleTexts(event.recurrenceRules, editor.startKind(uid)));
        }
        if (timesChanged || rulesChanged) {
            raiseSequence(target);
        }
        touch(target, now);
        const QString savedIdentifier =
            stageEdited(store, file, editor, uid, identifier, moveDestination(store, event, current), commitNow);
        if (auto saved = store.event(savedIdentifier, *event.startDate)) {
            return *saved;
        }
        if (auto first = store.event(savedIdentifier)) {
            return *first;
        }
        fail(Code::NotFound);
    }

    if (span == Span::ThisEvent) {
        icalcomponent* target = namedOverride(editor, uid, occurrence, copy);
        if (target == nullptr) {
            target = editor.ensureOverride(uid, occurrence, now);
        }
        if (target == nullptr) {
            fail(Code::NotFound);
        }
        applyChangedFields(editor, target, event, &current);
        if (timesChanged) {
            editor.setTimes(target, wholeSeconds(*event.startDate),
                            wholeSeconds(event.endDate.value_or(*event.startDate)), event.isAllDay,
                            zoneFor(event, false));
            raiseSequence(target);
        }
        touch(target, now);
        stage(file, true);
        finish(store, commitNow);
        if (auto saved = savedOccurrence(store, identifier, core::Date(static_cast<double>(occurrence)), copy)) {
            return *saved;
        }
        fail(Code::NotFound);
    }

    // This and the following occurrences: the whole series from its first
    // occurrence, else a new series split off at this one.
    const bool wholeSeries = !editor.hasOccurrenceBefore(uid, occurrence);
    IcsTree rest;
    QByteArray seriesUid = uid;
    IcsEditor* seriesEditor = &editor;
    std::optional<IcsEditor> restEditor;
    if (!wholeSeries) {
        seriesUid = newUid();
        rest = editor.splitSeries(uid, occurrence, seriesUid, now);
        if (!rest) {
            fail(Code::NotFound);
        }
        restEditor.emplace(editorFor(rest.get()));
        seriesEditor = &*restEditor;
    }
    icalcomponent* seriesMaster = seriesEditor->master(seriesUid);
    if (seriesMaster == nullptr) {
        fail(Code::NotFound);
    }
    icalcomponent* detached = namedOverride(*seriesEditor, seriesUid, occurrence, copy);
    applyChangedFields(*seriesEditor, seriesMaster, event, &current);
    if (detached != nullptr) {
        applyChangedFields(*seriesEditor, detached, event, &current);
    }
    if (timesChanged) {
        const qint64 seriesStart =
            seriesEditor->instantOf(icalcomponent_get_first_property(seriesMaster, ICAL_DTSTART_PROPERTY));
        const auto [start, end] = shiftedTimes(seriesStart, event, current);
        seriesEditor->setSeriesTimes(seriesUid, start, end, event.isAllDay, zoneFor(event, false));
        if (detached != nullptr) {
            seriesEditor->setTimes(detached, wholeSeconds(*event.startDate),
                                   wholeSeconds(event.endDate.value_or(*event.startDate)), event.isAllDay,
                                   zoneFor(event, false));
        }
    }
    if (rulesChanged) {
        seriesEditor->setRecurrenceRules(seriesUid,
                                         ruleTexts(event.recurrenceRules, seriesEditor->startKind(seriesUid)));
    }
    if (timesChanged || rulesChanged) {
        raiseSequence(seriesMaster);
        if (detached != nullptr && timesChanged) {
            raiseSequence(detached);
        }
    }
    // Split off, the series that was ends sooner.
    if (rest && master != nullptr) {
        raiseSequence(master);
    }
    touch(seriesMaster, now);
    const std::optional<QString> destination = moveDestination(store, event, current);
    QString seriesIdentifier;
    if (rest) {
        const QString folder =
            destination.value_or(store.catalog().collections()[static_cast<size_t>(collectionIndex)].folder.path);
        stage(file, true);
        const QString restPath = stageNew(folder, seriesUid, rest.get(), file.kept);
        finish(store, commitNow);
        seriesIdentifier = identifierOf(store, restPath, seriesUid);
    } else {
        seriesIdentifier = stageEdited(store, file, editor, uid, identifier, destination, commitNow);
    }
    if (auto saved = savedOccurrence(store, seriesIdentifier, *event.startDate, copy)) {
        return *saved;
    }
    if (auto first = store.event(seriesIdentifier)) {
        return *first;
    }
    fail(Code::NotFound);
}

void VdirStoreWriter::removeEvent(VdirEventStore& store, const PlatformEvent& event, Span span, bool commitNow) {
    const AuthorizationStatus access = store.authorizationStatus(EntityType::Event);
    if (access != AuthorizationStatus::FullAccess && access != AuthorizationStatus::WriteOnly) {
        fail(Code::AccessDenied);
    }
    if (event.eventIdentifier.isEmpty()) {
        fail(Code::NotFound);
    }
    const auto [current, item, copy] =
        changeTarget(store, event, event.occurrenceDate ? event.occurrenceDate : event.startDate);
    OpenFile file = open(store.catalog(), *item, readRevision(event.revision).fileRevision);
    IcsEditor editor = editorFor(file.tree.get());
    const QByteArray uid = item->uidBytes();
    const qint64 occurrence = wholeSeconds(*current.occurrenceDate);
    const qint64 now = nowSeconds();

    bool keepFile = true;
    icalcomponent* named = span == Span::ThisEvent ? namedOverride(editor, uid, occurrence, copy) : nullptr;
    if (named != nullptr && copy && copy->count > 1) {
        // One copy of an occurrence the file gives twice goes alone: the other stays, and still stands for it.
        editor.removeCopy(named);
    } else if (!editor.isRecurring(uid) ||
               (span == Span::FutureEvents && !editor.hasOccurrenceBefore(uid, occurrence))) {
        keepFile = editor.removeItem(uid);
    } else {
        if (span == Span::ThisEvent) {
            editor.excludeOccurrence(uid, occurrence, now);
        } else {
            editor.endSeriesBefore(uid, occurrence, now);
        }
        // The series repeats otherwise from now on.
        if (icalcomponent* master = editor.master(uid)) {
            raiseSequence(master);
        }
    }
    stage(file, keepFile);
    finish(store, commitNow);
}

std::optional<StoredItem> VdirStoreWriter::storedItem(const VdirEventStore& store,
                                                      const QString& eventIdentifier) const {
    const VdirItem* item = store.catalog().item(eventIdentifier);
    if (item == nullptr) {
        return std::nullopt;
    }
    const QString path = store.catalog().path(*item);
    if (m_files.isStaged(path)) {
        return std::nullopt;
    }
    try {
        if (std::optional<FileSnapshot> snapshot = readSnapshot(path)) {
            StoredItem stored{eventIdentifier, path, std::move(snapshot->content), snapshot->etag.toString()};
            // Of a file that holds other items too only the item's own lines are kept, to go back among whatever
            // the file then holds: every deletion kept the whole of a calendar of thousands of events.
            if (const std::optional<IcsItemCut> cut = IcsItemCut::of(stored.content, item->uidBytes())) {
                stored.content = cut->calendar();
                stored.placement = cut->place();
            }
            stored.key = item->uidBytes();
            for (const VdirItem* other : store.catalog().itemsWithUid(stored.key)) {
                if (other != item) {
                    stored.alsoAt << store.catalog().path(*other);
                }
            }
            return stored;
        }
    } catch (const WriteError&) {
    }
    return std::nullopt;
}

UndoneChange VdirStoreWriter::undoChange(VdirEventStore& store, const std::vector<ItemChange>& changes,
                                         bool commitNow) {
    // What each item is to become, found for all of them before anything is staged: an undo is written whole or not
    // at all.
    struct Plan {
        QString path;
        QByteArray uid;
        const VdirCollection* collection = nullptr;
        std::optional<FileSnapshot> now;
        IcsItemPresence presence;
        std::optional<IcsItemCut> cut;
        bool put = false;      // `result` goes where the item is, or was
        bool whole = false;    // `result` is the whole file
        bool newName = false;  // `result` goes into a file of its own beside the one it left
        std::optional<QByteArray> result;
        QByteArray placement;
    };
    UndoneChange outcome;
    const UndoneChange changedElsewhere;
    const qint64 stamp = nowSeconds();
    std::vector<Plan> plans;
    for (const ItemChange& change : changes) {
        const StoredItem* copy = change.written ? &*change.written : change.before ? &*change.before : nullptr;
        if (copy == nullptr) {
            continue;
        }
        Plan plan;
        plan.path = copy->place;
        const std::optional<QByteArray> uid = copy->key.isEmpty() ? firstItemUid(copy->content) : copy->key;
        if (!uid) {
            fail(Code::Other);
        }
        plan.uid = *uid;
        const QString folder = splitPath(plan.path).first;
        for (const VdirCollection& collection : store.catalog().collections()) {
            if (collection.folder.path == folder) {
                plan.collection = &collection;
            }
        }
        // Its calendar gone, the item has nowhere to go back to.
        if (plan.collection == nullptr) {
            return changedElsewhere;
        }
        if (m_files.isStaged(plan.path)) {
            fail(Code::Conflict);
        }
        plan.now = readSnapshot(plan.path);
        if (plan.now) {
            plan.presence = itemPresence(plan.now->content, plan.uid);
            if (!plan.presence.readable) {
                return changedElsewhere;
            }
            if (plan.presence.item && plan.presence.others) {
                plan.cut = IcsItemCut::of(plan.now->content, plan.uid);
            }
        }
        if (change.before) {
            plan.placement = change.before->placement;
            // A file of many items that could not be cut was copied whole: the copy tells where the item stood.
            if (plan.placement.isEmpty() && change.before->place == plan.path) {
                plan.placement = placeOf(change.before->content, plan.uid);
            }
        }
        if (!change.written) {
            // Taken away by the change, the item is back where it was since, or somewhere else: putting the copy
            // back would show it twice.
            if (plan.presence.item) {
                return changedElsewhere;
            }
            plan.put = change.before.has_value();
            plan.result = change.before
                              ? std::optional(restamped(change.before->content, std::nullopt, plan.uid, stamp))
                              : std::nullopt;
            // The file it had to itself holds another program's item under its name now: not ours to write into.
            if (change.before && change.before->placement.isEmpty() && plan.presence.otherItems) {
                const IcsItemPresence was = itemPresence(change.before->content, plan.uid);
                plan.newName = was.readable && was.item && !was.others;
            }
        } else {
            if (!plan.presence.item) {
                return changedElsewhere;
            }
            // A file copied whole before and after the change, untouched since: it goes back whole, every byte
            // another program wrote outside the item's components (which a rewrite of the whole file may respell)
            // included.
            if (change.before && change.before->placement.isEmpty() && change.written->placement.isEmpty() &&
                change.before->place == plan.path && plan.now->content == change.written->content) {
                plan.put = true;
                plan.whole = true;
                plan.result = restamped(change.before->content, plan.now->content, plan.uid, stamp);
                plans.push_back(std::move(plan));
                continue;
            }
            // A file of many items that cannot be cut was copied whole: its item alone is compared.
            const QByteArray nowItem = plan.cut ? plan.cut->calendar() : itemOnly(plan.now->content, plan.uid);
            const QByteArray writtenItem = itemOnly(change.written->content, plan.uid);
            plan.put = true;
            if (nowItem == writtenItem) {
                plan.result = change.before ? std::optional(change.before->content) : std::nullopt;
            } else {
                const std::optional<QByteArray> before =
                    change.before ? std::optional(itemOnly(change.before->content, plan.uid)) : std::nullopt;
                IcsUndoMerge merge = mergeUndo(before, writtenItem, nowItem, plan.uid);
                if (!merge.fieldsOnly) {
                    return changedElsewhere;
                }
                plan.result = std::move(merge.text);
                outcome.kept |= merge.kept;
                // Every field of the change was changed again since: writing would only restamp the item.
                if (merge.kept && merge.undoesNothing) {
                    plan.put = false;
                }
            }
            if (plan.put && plan.result) {
                plan.result = restamped(*plan.result, nowItem, plan.uid, stamp);
            }
        }
        plans.push_back(std::move(plan));
    }
    if (std::none_of(plans.begin(), plans.end(), [](const Plan& plan) { return plan.put; })) {
        return UndoneChange{false, outcome.kept};
    }
    // An item this undo puts back must not have been put anywhere else since, other than where this undo takes it
    // away: it would show twice.
    QSet<QString> leaving;
    for (const Plan& plan : plans) {
        if (plan.put && !plan.result) {
            leaving.insert(plan.path);
        }
    }
    for (const ItemChange& change : changes) {
        for (const std::optional<StoredItem>& copy : {change.before, change.written}) {
            if (copy) {
                leaving.unite(QSet<QString>(copy->alsoAt.begin(), copy->alsoAt.end()));
            }
        }
    }
    for (const Plan& plan : plans) {
        if (!plan.put || !plan.result || plan.presence.item) {
            continue;
        }
        for (const VdirItem* item : store.catalog().itemsWithUid(plan.uid)) {
            const QString path = store.catalog().path(*item);
            if (path != plan.path && !leaving.contains(path)) {
                return changedElsewhere;
            }
        }
    }
    for (const Plan& plan : plans) {
        if (!plan.put) {
            continue;
        }
        if (!plan.collection->folder.writable || !plan.collection->calendar.allowsContentModifications) {
            fail(Code::ReadOnly);
        }
        // A file made read-only, or a link, is not written through.
        for (const VdirItem& item : store.catalog().items()) {
            if (item.lock == VdirItem::Lock::File && store.catalog().path(item) == plan.path) {
                refuseIfLocked(item.lock);
            }
        }
    }

    for (Plan& plan : plans) {
        if (!plan.put) {
            continue;
        }
        std::optional<QByteArray> text;
        if (plan.newName) {
            text = *plan.result;
            const QString taken = std::exchange(
                plan.path, m_files.stageCreate(plan.collection->folder.path, QString::fromUtf8(plan.uid), *text));
            outcome.moved.push_back({taken, plan.path, plan.uid});
        } else if (plan.whole) {
            text = *plan.result;
            m_files.stageReplace(plan.path, *text, plan.now->etag);
        } else if (!plan.now) {
            if (!plan.result) {
                continue;
            }
            text = *plan.result;
            m_files.stageCreateAt(plan.path, *text);
        } else if (plan.presence.item && !plan.presence.others) {
            if (plan.result) {
                text = *plan.result;
                m_files.stageReplace(plan.path, *text, plan.now->etag);
            } else {
                OpenFile file;
                file.path = plan.path;
                const auto& collections = store.catalog().collections();
                const int index = static_cast<int>(plan.collection - collections.data());
                file.folder = {
                    plan.collection->folder.path,
                    VdirItemKinds{plan.collection->isEventCalendar(), plan.collection->isReminderList()},
                    VdirItemKinds{plan.collection->folder.declaresEvents, plan.collection->folder.declaresTodos},
                    store.catalog().fileCount(index)};
                keepKindOfEmptiedFolder(file);
                m_files.stageRemove(plan.path, plan.now->etag);
            }
        } else if (plan.cut) {
            // Its components each where it stood, as far as the rest of the file tells.
            text = plan.result ? IcsItemCut::restore(plan.now->content, itemOnly(*plan.result, plan.uid), plan.placement)
                               : std::nullopt;
            if (!plan.result) {
                const std::optional<IcsItemCut::Put> put =
                    plan.cut->putBack(QByteArrayLiteral("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
                if (put)
                    text = put->file;
            }
            if (!text) {
                fail(Code::Other);
            }
            m_files.stageReplace(plan.path, *text, plan.now->etag);
        } else if (!plan.presence.item) {
            if (!plan.result) {
                continue;
            }
            // Gone from a file that holds other items: back where it stood among them, or after them.
            std::optional<QByteArray> restored =
                IcsItemCut::restore(plan.now->content, itemOnly(*plan.result, plan.uid), plan.placement);
            if (!restored) {
                // Nothing but zone definitions left of the file.
                if (plan.presence.others) {
                    fail(Code::Conflict);
                }
                restored = *plan.result;
            }
            text = std::move(restored);
            m_files.stageReplace(plan.path, *text, plan.now->etag);
        } else {
            // A file of many items that cannot be cut: the item goes back among them as they are now.
            text = spliceItem(plan.now->content,
                              plan.result ? itemOnly(*plan.result, plan.uid)
                                          : QByteArrayLiteral("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"),
                              plan.uid);
            if (!text) {
                fail(Code::Other);
            }
            m_files.stageReplace(plan.path, *text, plan.now->etag);
        }
        m_itemWrites.remove(plan.path);
        m_overlaid.insert(plan.path);
        m_toShow.emplace_back(plan.path, std::move(text));
    }
    outcome.undone = true;
    finish(store, commitNow);
    // A commit takes another name when the one staged was taken meanwhile.
    for (UndoneChange::Moved& moved : outcome.moved) {
        QStringList paths;
        for (const VdirItem* item : store.catalog().itemsWithUid(moved.key))
            paths << store.catalog().path(*item);
        if (paths.contains(moved.to))
            continue;
        for (const QString& path : std::as_const(paths))
            if (path != moved.from && splitPath(path).first == splitPath(moved.to).first)
                moved.to = path;
    }
    return outcome;
}

PlatformReminder VdirStoreWriter::saveReminder(VdirEventStore& store, const PlatformReminder& reminder,
                                               bool commitNow) {
    if (store.authorizationStatus(EntityType::Reminder) != AuthorizationStatus::FullAccess) {
        fail(Code::AccessDenied);
    }
    const qint64 now = nowSeconds();
    const auto completedAt = [&] { return reminder.completionDate ? wholeSeconds(*reminder.completionDate) : now; };
    const auto apply = [&](IcsEditor& editor, icalcomponent* todo, const PlatformReminder* current) {
        if (!current || reminder.title != current->title) {
            setTextProperty(todo, ICAL_SUMMARY_PROPERTY, reminder.title);
        }
        if (!current || reminder.notes != current->notes) {
            setTextProperty(todo, ICAL_DESCRIPTION_PROPERTY, reminder.notes);
        }
        if (!current || reminder.url != current->url) {
            setUrl(todo, urlText(reminder.url));
        }
        if (!current || reminder.priority != current->priority) {
            setPriority(todo, reminder.priority);
        }
        if (!current || reminder.dueDateComponents != current->dueDateComponents) {
            editor.setDue(todo, reminder.dueDateComponents);
        }
        if (current ? reminder.alarms != current->alarms : !reminder.alarms.empty()) {
            editor.setAlarms(todo, alarmTimes(reminder.alarms));
        }
        if (current ? reminder.isCompleted != current->isCompleted : reminder.isCompleted) {
            setTodoCompleted(todo, reminder.isCompleted, completedAt());
        } else if (!current) {
            setTodoCompleted(todo, false, now);
        } else if (!reminder.isCompleted && !reminder.completionDate && current->completionDate) {
            // Asked to be open and without a completion, of a to-do another program reopened its own way since
            // (IN-PROCESS): its status stays, and the stamp of a completion no longer true goes.
            clearTodoCompletion(todo);
        }
        touch(todo, now);
    };

    if (reminder.calendarItemIdentifier.isEmpty()) {
        std::optional<PlatformCalendar> list = reminder.calendar;
        if (!list || store.catalog().collectionById(list->calendarIdentifier) == nullptr) {
            list = store.defaultCalendarForNewReminders();
        }
        if (!list) {
            fail(Code::InvalidItem);
        }
        const VdirCollection& collection = writableCollection(store, list->calendarIdentifier, EntityType::Reminder);
        const QByteArray uid = newUid();
        IcsTree tree = newCalendarWith(ICAL_VTODO_COMPONENT, uid, now);
        IcsEditor editor = editorFor(tree.get());
        apply(editor, editor.master(uid), nullptr);
        const QString path = stageNew(collection.folder.path, uid, tree.get(), IcsKeptLines());
        finish(store, commitNow);
        const QString identifier = identifierOf(store, path, uid);
        if (auto saved = store.calendarItem(identifier); saved && std::holds_alternative<PlatformReminder>(*saved)) {
            return std::get<PlatformReminder>(*saved);
        }
        fail(Code::Other);
    }

    const std::optional<PlatformCalendarItem> found = store.calendarItem(reminder.calendarItemIdentifier);
    const VdirItem* item = store.catalog().item(reminder.calendarItemIdentifier);
    if (!found || !std::holds_alternative<PlatformReminder>(*found) || item == nullptr) {
        fail(Code::NotFound);
    }
    const PlatformReminder& current = std::get<PlatformReminder>(*found);
    refuseIfLocked(item->lock);
    writableCollection(store, calendarIdOf(current.calendar), EntityType::Reminder);
    OpenFile file = open(store.catalog(), *item, reminder.revision);
    IcsEditor editor = editorFor(file.tree.get());
    icalcomponent* todo = editor.master(item->uidBytes());
    if (todo == nullptr) {
        fail(Code::NotFound);
    }
    apply(editor, todo, &current);
    const QString identifier = store.catalog().identifier(*item);
    stage(file, true);
    finish(store, commitNow);
    if (auto saved = store.calendarItem(identifier); saved && std::holds_alternative<PlatformReminder>(*saved)) {
        return std::get<PlatformReminder>(*saved);
    }
    fail(Code::NotFound);
}

void VdirStoreWriter::removeReminder(VdirEventStore& store, const PlatformReminder& reminder, bool commitNow) {
    if (store.authorizationStatus(EntityType::Reminder) != AuthorizationStatus::FullAccess) {
        fail(Code::AccessDenied);
    }
    const std::optional<PlatformCalendarItem> found = store.calendarItem(reminder.calendarItemIdentifier);
    const VdirItem* item = store.catalog().item(reminder.calendarItemIdentifier);
    if (!found || !std::holds_alternative<PlatformReminder>(*found) || item == nullptr) {
        fail(Code::NotFound);
    }
    refuseIfLocked(item->lock);
    writableCollection(store, calendarIdOf(std::get<PlatformReminder>(*found).calendar), EntityType::Reminder);
    OpenFile file = open(store.catalog(), *item, reminder.revision);
    IcsEditor editor = editorFor(file.tree.get());
    const bool keepFile = editor.removeItem(item->uidBytes());
    stage(file, keepFile);
    finish(store, commitNow);
}

}  // namespace platform::vdir
