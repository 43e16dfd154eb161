#include "platform/eventstore/vdir/IcsItemCut.h"

#include "platform/eventstore/vdir/IcsPreflight.h"
#include "platform/eventstore/vdir/IcsText.h"

#include <QByteArrayList>

#include <algorithm>
#include <atomic>

namespace platform::vdir {

namespace {

std::atomic<bool> cutsOn{true};

bool isNamed(QByteArrayView name, QByteArrayView wanted) {
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// The editor takes journal entries of a UID along with its events and to-dos; the reader leaves them out.
bool isItem(QByteArrayView name) {
    return isNamed(name, "VEVENT") || isNamed(name, "VTODO") || isNamed(name, "VJOURNAL");
}

qsizetype nextLine(const QByteArray& text, qsizetype pos, qsizetype end) {
    const qsizetype newline = text.indexOf('\n', pos);
    return newline < 0 || newline >= end ? end : newline + 1;
}

// The physical lines text[begin, end) as one logical line, without the line break.
QByteArray unfolded(const QByteArray& text, qsizetype begin, qsizetype end) {
    QByteArray line;
    for (qsizetype pos = begin; pos < end;) {
        const qsizetype next = nextLine(text, pos, end);
        qsizetype stop = next;
        if (stop > pos && text[stop - 1] == '\n')
            --stop;
        if (stop > pos && text[stop - 1] == '\r')
            --stop;
        const qsizetype from = pos == begin ? pos : pos + 1;
        if (stop > from)
            line.append(text.constData() + from, stop - from);
        pos = next;
    }
    return line;
}

// What the cut needs of a component's own lines (not of the alarms or zone observances within it).
struct OwnLines {
    std::optional<QByteArray> uid;
    std::optional<QByteArray> tzid;
    bool recurrenceId = false;
};

OwnLines readOwnLines(const QByteArray& text, qsizetype begin, qsizetype end) {
    OwnLines own;
    int depth = 0;
    for (qsizetype pos = begin; pos < end;) {
        const qsizetype physicalEnd = nextLine(text, pos, end);
        qsizetype next = physicalEnd;
        while (next < end && (text[next] == ' ' || text[next] == '\t'))
            next = nextLine(text, next, end);
        // The name nearly always ends on the first physical line; only a name folded in two needs the whole line.
        QByteArray whole;
        QByteArrayView line(text.constData() + pos, physicalEnd - pos);
        qsizetype nameEnd = propertyNameEnd(line);
        if (nameEnd == line.size()) {
            whole = unfolded(text, pos, next);
            line = whole;
            nameEnd = propertyNameEnd(line);
        }
        const QByteArrayView name = line.first(nameEnd);
        const auto value = [&] {
            const QByteArray logical = whole.isEmpty() ? unfolded(text, pos, next) : whole;
            const qsizetype colon = valueStart(logical);
            return colon < 0 ? QByteArray() : logical.mid(colon + 1);
        };
        if (isNamed(name, "BEGIN")) {
            ++depth;
        } else if (isNamed(name, "END")) {
            --depth;
        } else if (depth == 1) {
            if (!own.uid && isNamed(name, "UID"))
                own.uid = value();
            else if (!own.tzid && isNamed(name, "TZID"))
                own.tzid = value();
            else if (isNamed(name, "RECURRENCE-ID"))
                own.recurrenceId = true;
        }
        pos = next;
    }
    return own;
}

}  // namespace

void setItemCutsForTesting(bool on) {
    cutsOn = on;
}

std::optional<IcsItemCut> IcsItemCut::of(const QByteArray& file, const QByteArray& uid) {
    if (!cutsOn || uid.isEmpty())
        return std::nullopt;
    const std::optional<IcsOutline> outline = outlineCalendar(file);
    if (!outline || !outline->namesMatch)
        return std::nullopt;
    IcsItemCut cut;
    cut.m_file = file;
    cut.m_uid = uid;
    QByteArray zones;
    bool othersRemain = false;
    bool zonesAtKnown = false;
    int masters = 0;
    qsizetype others = 0;
    for (const IcsOutline::Part& part : outline->components) {
        ++others;
        const QByteArrayView text(file.constData() + part.begin, part.end - part.begin);
        const bool zone = isNamed(part.name, "VTIMEZONE");
        // A calendar within the calendar may be read as a calendar of its own.
        if (isNamed(part.name, "VCALENDAR"))
            return std::nullopt;
        if (!zone && !zonesAtKnown) {
            cut.m_zonesAt = part.begin;
            zonesAtKnown = true;
        }
        if (!zone && !isItem(part.name)) {
            othersRemain = true;
            continue;
        }
        const OwnLines own = readOwnLines(file, part.begin, part.end);
        // libical reads escapes in these values: the same UID or TZID may be written in more than one way.
        if ((own.uid && own.uid->contains('\\')) || (own.tzid && own.tzid->contains('\\')))
            return std::nullopt;
        if (zone) {
            if (own.tzid)
                cut.m_zoneIds.insert(*own.tzid);
            zones.append(text);
            continue;
        }
        if (own.uid != uid) {
            othersRemain = true;
            continue;
        }
        // Two of them: the editor would change the first and leave the other as it is.
        if ((!own.recurrenceId && ++masters > 1) || isNamed(part.name, "VJOURNAL"))
            return std::nullopt;
        cut.m_item.push_back({part.begin, part.end, --others});
    }
    if (cut.m_item.empty() || !othersRemain)
        return std::nullopt;
    cut.m_others = others;
    cut.m_calendar = outline->frame + zones;
    for (const Range& range : cut.m_item)
        cut.m_calendar.append(file.constData() + range.begin, range.end - range.begin);
    // The calendar's END line as the file spells it, like its BEGIN line in the frame: an item moved to a file of its
    // own is written in the spelling of the file it came from.
    cut.m_calendar.append(file.constData() + outline->endLine, outline->end - outline->endLine);
    if (!cut.m_calendar.endsWith('\n'))
        cut.m_calendar.append("\r\n");
    return cut;
}

std::optional<IcsItemCut::Put> IcsItemCut::putBack(const QByteArray& edited) const {
    const std::optional<IcsOutline> outline = outlineCalendar(edited);
    if (!outline || !outline->namesMatch)
        return std::nullopt;
    QByteArray zones;
    QByteArray item;
    for (const IcsOutline::Part& part : outline->components) {
        const QByteArrayView text(edited.constData() + part.begin, part.end - part.begin);
        if (!isNamed(part.name, "VTIMEZONE")) {
            item.append(text);
            continue;
        }
        // A definition whose TZID cannot be read serves no item: it is one of the file's own, cut out with the item
        // and written back as it was, and adding it again would put a copy into the file at each edit.
        const std::optional<QByteArray> tzid = readOwnLines(edited, part.begin, part.end).tzid;
        if (tzid && !m_zoneIds.contains(*tzid))
            zones.append(text);
    }
    // Definitions serve items only.
    if (item.isEmpty())
        zones.clear();

    Put put;
    put.addsZones = !zones.isEmpty();
    put.keepsItem = !item.isEmpty();
    QByteArray& out = put.file;
    out.reserve(m_file.size() + zones.size() + item.size());
    // Readers that resolve zones in one pass want a definition before its users.
    out.append(m_file.constData(), m_zonesAt);
    out.append(zones);
    qsizetype at = m_zonesAt;
    for (const Range& range : m_item) {
        out.append(m_file.constData() + at, range.begin - at);
        if (&range == &m_item.front())
            out.append(item);
        at = range.end;
    }
    out.append(m_file.constData() + at, m_file.size() - at);
    return put;
}

QByteArray IcsItemCut::place() const {
    QByteArrayList ranges;
    for (const Range& range : m_item)
        ranges << placeOfComponent(range.begin, range.end - range.begin, range.othersBefore, m_others);
    return ranges.join(',');
}

QByteArray placeOfComponent(qsizetype begin, qsizetype size, qsizetype othersBefore, qsizetype others) {
    return QByteArray::number(begin) + '+' + QByteArray::number(size) + '@' + QByteArray::number(othersBefore) + '/' +
           QByteArray::number(others);
}

std::optional<std::vector<qsizetype>> IcsItemCut::placeIn(const QByteArray& file, const IcsOutline& outline,
                                                           const std::vector<QByteArrayView>& pieces,
                                                           const QByteArray& place) {
    // Where each component goes in the file without them: where it stood, less what stood before it. The sizes are
    // those the components had there: the copy's may differ by the stamps an undo writes anew.
    std::vector<qsizetype> at;
    // And after how many of the file's other components, of how many: where the file's bytes have moved since (an
    // earlier undo stamped an item before it anew) while its components are as many as they were.
    std::vector<qsizetype> after;
    qsizetype others = -1;
    qsizetype before = 0;
    for (const QByteArray& range : place.split(',')) {
        const qsizetype plus = range.indexOf('+');
        const qsizetype ordinal = range.indexOf('@');
        const qsizetype slash = range.indexOf('/');
        bool begins = false;
        bool sized = false;
        bool counted = false;
        bool totalled = false;
        const qsizetype begin = range.left(plus).toLongLong(&begins);
        const qsizetype size = range.mid(plus + 1, ordinal - plus - 1).toLongLong(&sized);
        const qsizetype othersBefore = range.mid(ordinal + 1, slash - ordinal - 1).toLongLong(&counted);
        const qsizetype total = range.mid(slash + 1).toLongLong(&totalled);
        if (plus < 0 || ordinal < plus || slash < ordinal || !begins || !sized || !counted || !totalled ||
            at.size() >= pieces.size() || size <= 0 || begin - before < 0 || othersBefore < 0 || othersBefore > total ||
            (others >= 0 && total != others))
            return std::nullopt;
        at.push_back(begin - before);
        after.push_back(othersBefore);
        others = total;
        before += size;
    }
    if (at.size() != pieces.size() || outline.components.empty())
        return std::nullopt;
    // Between components, and between the calendar's own lines outside them, which another program may have
    // written after a component: the item goes back after them where it stood so.
    QSet<qsizetype> seams;
    qsizetype gap = outline.bodyBegin;
    for (const IcsOutline::Part& part : outline.components) {
        for (qsizetype pos = gap; pos < part.begin; pos = nextLine(file, pos, part.begin))
            seams << pos;
        seams << part.begin << part.end;
        gap = part.end;
    }
    // Not past the calendar's END line: what follows it is no part of the calendar.
    for (qsizetype pos = gap; pos < outline.endLine; pos = nextLine(file, pos, outline.endLine))
        seams << pos;
    seams << outline.endLine;
    if (std::all_of(at.begin(), at.end(), [&](qsizetype offset) { return seams.contains(offset); }))
        return at;
    if (others != static_cast<qsizetype>(outline.components.size()))
        return std::nullopt;
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = after[i] == 0 ? outline.components.front().begin
                              : outline.components[static_cast<size_t>(after[i] - 1)].end;
    return at;
}

std::optional<QByteArray> IcsItemCut::restore(const QByteArray& file, const QByteArray& copy, const QByteArray& place) {
    const std::optional<IcsOutline> copied = outlineCalendar(copy);
    const std::optional<IcsOutline> outline = outlineCalendar(file);
    if (!copied || !copied->namesMatch || !outline || !outline->namesMatch)
        return std::nullopt;
    std::vector<QByteArrayView> pieces;
    std::optional<QByteArray> uid;
    for (const IcsOutline::Part& part : copied->components) {
        if (isNamed(part.name, "VTIMEZONE"))
            continue;
        pieces.emplace_back(copy.constData() + part.begin, part.end - part.begin);
        if (!uid)
            uid = readOwnLines(copy, part.begin, part.end).uid;
    }
    if (pieces.empty() || !uid || outline->components.empty())
        return std::nullopt;
    const bool present = std::any_of(outline->components.begin(), outline->components.end(), [&](const auto& part) {
        return isItem(part.name) && readOwnLines(file, part.begin, part.end).uid == uid;
    });
    // Part of a series was deleted or changed: the copy takes the place of what is left of it, each of its components
    // where it stood when the rest of the file is as it was, else all where the first of them is now.
    if (present) {
        const std::optional<IcsItemCut> cut = of(file, *uid);
        const std::optional<Put> put = cut ? cut->putBack(copy) : std::nullopt;
        if (!put)
            return std::nullopt;
        if (put->addsZones)
            return put->file;
        const std::optional<Put> without = cut->putBack(QByteArrayLiteral("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
        const std::optional<IcsOutline> rest = without ? outlineCalendar(without->file) : std::nullopt;
        const std::optional<std::vector<qsizetype>> at =
            rest && rest->namesMatch ? placeIn(without->file, *rest, pieces, place) : std::nullopt;
        return at ? placed(without->file, pieces, *at) : put->file;
    }
    const std::optional<std::vector<qsizetype>> at = placeIn(file, *outline, pieces, place);
    return placed(file, pieces, at.value_or(std::vector<qsizetype>(pieces.size(), outline->components.back().end)));
}

QByteArray IcsItemCut::placed(const QByteArray& file, const std::vector<QByteArrayView>& pieces,
                              const std::vector<qsizetype>& at) {
    QByteArray out;
    qsizetype from = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        out.append(file.constData() + from, at[i] - from);
        out.append(pieces[i]);
        from = at[i];
    }
    out.append(file.constData() + from, file.size() - from);
    return out;
}

}  // namespace platform::vdir
