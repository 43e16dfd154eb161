/*
 * Reads iCalendar text byte by byte, without libical: logicalLines unfolds it into lines with
 * their byte ranges, parseCalendar nests those lines into a tree for one VCALENDAR, and viewOf
 * picks out the components of one UID, keyed by kind and RECURRENCE-ID, together with the zones
 * keyed by TZID. The public functions use these views to find an item, cut it out, locate it,
 * splice it into a file, merge an undo and restamp the result. mergeUndo compares three texts: the
 * text before a change, the text the change wrote, and the text as it is now. It edits the before
 * text so that each group another program changed since the write takes the now text instead.
 * Every edit is a byte range plus its replacement, and applied() makes them all in one pass, so
 * any bytes no edit touches stay exactly as the text had them.
 */
#include "platform/eventstore/vdir/IcsUndoMerge.h"

#include "platform/eventstore/vdir/IcsItemCut.h"
#include "platform/eventstore/vdir/IcsPreflight.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace platform::vdir {
namespace {

// One logical line: its bytes in the text, folds and line break included, and what it says.
struct Line {
    // begin..end run from the first physical line through the line break of its last fold.
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArray name;     // upper case
    QByteArray content;  // unfolded, without the line break
};

// A component: begin is where its BEGIN line starts, end is just past its END line's break, props
// holds its own lines and children the components nested in it.
struct Node {
    QByteArray name;  // upper case
    qsizetype begin = 0;
    qsizetype endLine = 0;  // where its END line starts
    qsizetype end = 0;
    std::vector<Line> props;
    std::vector<Node> children;
};

// The value of a line: after the first colon outside a quoted parameter.
QByteArray valueOf(const QByteArray& content) {
    // A '"' toggles quoting, so a colon inside a quoted parameter value does not start the value;
    // a line with no colon gives an empty value, the same as one whose value is empty.
    bool quoted = false;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == '"')
            quoted = !quoted;
        else if (content[i] == ':' && !quoted)
            return content.mid(i + 1);
    }
    return {};
}

std::vector<Line> logicalLines(const QByteArray& text) {
    // Whether a lone CR counts as a line break is decided once, for the whole text.
    const bool crBreaks = breaksLinesWithCr(text);
    std::vector<Line> lines;
    // A leading UTF-8 byte order mark is passed over, so the first line begins at 3 and the mark
    // lies before every component's range.
    qsizetype pos = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < text.size()) {
        qsizetype stop = pos;
        // A line ends at LF, and also at a CR not followed by LF when crBreaks holds; in CR LF
        // text the CR stays before stop and is cut from the content below.
        while (stop < text.size() && text[stop] != '\n' &&
               !(crBreaks && text[stop] == '\r' && (stop + 1 >= text.size() || text[stop + 1] != '\n')))
            ++stop;
        qsizetype contentEnd = stop;
        // Only a CR directly before the LF is dropped from the content; the line's end (next)
        // still covers the whole break.
        if (stop < text.size() && text[stop] == '\n' && contentEnd > pos && text[contentEnd - 1] == '\r')
            --contentEnd;
        const qsizetype next = stop < text.size() ? stop + 1 : stop;
        // A line starting with a space or tab continues the previous line: its first character is
        // dropped and the previous range grows over it. A blank line yields nothing, and a
        // continuation with no line before it is kept as a line of its own.
        if ((text[pos] == ' ' || text[pos] == '\t') && !lines.empty()) {
            if (contentEnd > pos + 1)
                lines.back().content.append(text.constData() + pos + 1, contentEnd - pos - 1);
            lines.back().end = next;
        } else if (contentEnd > pos) {
            lines.push_back(Line{pos, next, {}, text.mid(pos, contentEnd - pos)});
        }
        pos = next;
    }
    // The name ends at the first ':' or ';' and is trimmed and upper-cased, so
    // "dtStart;TZID=X:..." gives "DTSTART".
    for (Line& line : lines) {
        qsizetype nameEnd = 0;
        while (nameEnd < line.content.size() && line.content[nameEnd] != ':' && line.content[nameEnd] != ';')
            ++nameEnd;
        line.name = line.content.left(nameEnd).trimmed().toUpper();
    }
    return lines;
}

// The calendar of the text; nullopt when its BEGIN and END lines do not pair up into one calendar.
std::optional<Node> parseCalendar(const QByteArray& text) {
    // open is the stack of components not yet ended; lines outside every component are dropped.
    std::vector<Node> open;
    std::optional<Node> root;
    for (Line& line : logicalLines(text)) {
        if (line.name == "BEGIN") {
            Node node;
            node.name = valueOf(line.content).trimmed().toUpper();
            node.begin = line.begin;
            open.push_back(std::move(node));
        } else if (line.name == "END") {
            // An END must name the innermost open component, case aside; "END:VTODO" closing a
            // VEVENT makes the whole text unreadable.
            if (open.empty() || open.back().name != valueOf(line.content).trimmed().toUpper())
                return std::nullopt;
            Node node = std::move(open.back());
            open.pop_back();
            node.endLine = line.begin;
            node.end = line.end;
            // A second top-level component also makes the text unreadable: one calendar per text.
            if (!open.empty())
                open.back().children.push_back(std::move(node));
            else if (root)
                return std::nullopt;
            else
                root = std::move(node);
        } else if (!open.empty()) {
            open.back().props.push_back(std::move(line));
        }
    }
    // An unclosed component, no component at all, or a top component other than VCALENDAR gives
    // nullopt.
    if (!open.empty() || !root || root->name != "VCALENDAR")
        return std::nullopt;
    return root;
}

bool isItem(const QByteArray& name) {
    return name == "VEVENT" || name == "VTODO" || name == "VJOURNAL";
}

// The first line with the name wins, and its value comes back untrimmed.
std::optional<QByteArray> propertyValue(const Node& node, const char* name) {
    for (const Line& line : node.props)
        if (line.name == name)
            return valueOf(line.content);
    return std::nullopt;
}

// A component of an item by its kind and the occurrence it stands for (empty for the series itself).
QByteArray keyOf(const Node& node) {
    // The key is the kind, a newline, then every RECURRENCE-ID line in full with its parameters,
    // e.g. "VEVENT\nRECURRENCE-ID;VALUE=DATE:<value>"; the same instant spelled with other
    // parameters gives another key.
    QByteArray key = node.name + '\n';
    for (const Line& line : node.props)
        if (line.name == "RECURRENCE-ID")
            key += line.content;
    return key;
}

// With no RECURRENCE-ID nothing follows the newline, while an occurrence's key carries a non-empty
// line after it.
bool isSeriesKey(const QByteArray& key) {
    return key.endsWith('\n');
}

// items holds the UID's components by keyOf, and zones holds every VTIMEZONE by TZID.
struct View {
    std::map<QByteArray, const Node*> items;
    std::map<QByteArray, const Node*> zones;
    bool duplicate = false;  // two components of the item stand for the same occurrence
};

View viewOf(const Node& calendar, const QByteArray& uid) {
    View view;
    for (const Node& child : calendar.children) {
        if (isItem(child.name) && propertyValue(child, "UID") == uid) {
            // A second component with an existing key is not stored; only duplicate records it,
            // and every caller gives up on such a view.
            if (!view.items.emplace(keyOf(child), &child).second)
                view.duplicate = true;
        } else if (child.name == "VTIMEZONE") {
            // A zone without TZID goes under the empty key; of two zones with one TZID the first
            // is kept.
            view.zones.emplace(propertyValue(child, "TZID").value_or(QByteArray()), &child);
        }
    }
    return view;
}

// The start, the end and the length go together: one of them alone taken back could end an event before it starts.
QByteArray groupOf(const QByteArray& property) {
    if (property == "DTSTART" || property == "DTEND" || property == "DURATION" || property == "DUE")
        return QByteArrayLiteral("TIMES");
    return property;
}

// BEGIN and END are rewritten upper-case and the lines are unfolded, so two components compare by
// what they say, not by how they are folded or broken.
void appendLines(const Node& node, QByteArrayList& lines) {
    lines << "BEGIN:" + node.name;
    for (const Line& line : node.props)
        lines << line.content;
    for (const Node& child : node.children)
        appendLines(child, lines);
    lines << "END:" + node.name;
}

// What a component says, group by group: its own lines by property, the components in it (alarms) by kind.
std::map<QByteArray, QByteArrayList> groupsOf(const Node& node, bool withChildren) {
    std::map<QByteArray, QByteArrayList> groups;
    // Lines of one group keep their file order, so merely reordering two lines of a group counts
    // as a change.
    for (const Line& line : node.props)
        groups[groupOf(line.name)] << line.content;
    // Each child goes in whole, so with several alarms a change to any one of them makes the
    // entire "BEGIN:VALARM" group differ.
    if (withChildren)
        for (const Node& child : node.children)
            appendLines(child, groups["BEGIN:" + child.name]);
    return groups;
}

using Ranges = std::vector<std::pair<qsizetype, qsizetype>>;

// The byte ranges of the same groups, in the same order and with folds and breaks included, for
// edits to replace.
std::map<QByteArray, Ranges> rangesOf(const Node& node, bool withChildren) {
    std::map<QByteArray, Ranges> ranges;
    for (const Line& line : node.props)
        ranges[groupOf(line.name)].emplace_back(line.begin, line.end);
    if (withChildren)
        for (const Node& child : node.children)
            ranges["BEGIN:" + child.name].emplace_back(child.begin, child.end);
    return ranges;
}

// For a group spread over several places, the pieces come out adjacent.
QByteArray textOf(const QByteArray& text, const Ranges& ranges) {
    QByteArray out;
    for (const auto& [begin, end] : ranges)
        out.append(text.constData() + begin, end - begin);
    return out;
}

// Groups that map to no field give the empty set, so they add nothing to kept.
ItemFields fieldOf(const QByteArray& group) {
    if (group == "SUMMARY")
        return ItemField::Title;
    if (group == "TIMES")
        return ItemField::Times;
    if (group == "LOCATION")
        return ItemField::Location;
    if (group == "DESCRIPTION")
        return ItemField::Notes;
    if (group == "URL")
        return ItemField::Url;
    if (group == "BEGIN:VALARM")
        return ItemField::Alerts;
    if (group == "STATUS")
        return ItemField::Status;
    return {};
}

// What repeats, and which occurrences there are: another program's change of these is no field to lay an undo over.
const QByteArrayList kStructure{"UID", "RECURRENCE-ID", "RRULE", "RDATE", "EXDATE", "EXRULE"};

// Several components for one UID, or a series with RRULE or RDATE, count as repeating; EXDATE
// alone does not.
bool repeats(const View& view) {
    if (view.items.size() > 1)
        return true;
    return std::any_of(view.items.begin(), view.items.end(), [](const auto& entry) {
        return isSeriesKey(entry.first) &&
               (propertyValue(*entry.second, "RRULE") || propertyValue(*entry.second, "RDATE"));
    });
}

// Replaces text[begin, end) with text; begin == end inserts.
struct Edit {
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArray text;
};

// The edits that give `b` (of the text before) each group in which `n` (of the text now) differs from `w` (of the
// text written) as `n` has it.
void mergeNode(const Node& b, const Node& w, const Node& n, const QByteArray& nowText, bool withChildren,
               std::vector<Edit>& edits, ItemFields& kept) {
    // Edits land on b's ranges and take their bytes from n's ranges; b's groups serve only the
    // kept test, and w's text is never edited.
    const auto bGroups = groupsOf(b, withChildren);
    const auto wGroups = groupsOf(w, withChildren);
    const auto nGroups = groupsOf(n, withChildren);
    const auto bRanges = rangesOf(b, withChildren);
    const auto nRanges = rangesOf(n, withChildren);
    // Properties first: added where a component's alarms begin, they go before them, as they must.
    QByteArrayList names;
    QByteArrayList components;
    // Names come from w, then those only n has; a group only b has is empty in both w and n and
    // would be skipped anyway.
    for (const auto* groups : {&wGroups, &nGroups})
        for (const auto& [name, lines] : *groups)
            if (groups == &wGroups || !wGroups.contains(name))
                (name.startsWith("BEGIN:") ? components : names) << name;
    // The map sorts "BEGIN:VALARM" between properties such as "ATTENDEE" and "CATEGORIES"; moving
    // components last puts properties first among inserts at one offset, since applied() keeps the
    // order of equal edits.
    names += components;
    const QByteArrayList none;
    const auto valueIn = [&](const std::map<QByteArray, QByteArrayList>& groups, const QByteArray& name) {
        const auto it = groups.find(name);
        return it != groups.end() ? it->second : none;
    };
    for (const QByteArray& name : std::as_const(names)) {
        const QByteArrayList written = valueIn(wGroups, name);
        const QByteArrayList now = valueIn(nGroups, name);
        // Unchanged since the write: b's lines stay, so the undo takes the user's change back.
        if (written == now)
            continue;
        const auto nowRanges = nRanges.find(name);
        // A group gone from now gives an empty replacement, which deletes b's lines of it.
        const QByteArray replacement = nowRanges != nRanges.end() ? textOf(nowText, nowRanges->second) : QByteArray();
        if (const auto before = bRanges.find(name); before != bRanges.end()) {
            const Ranges& ranges = before->second;
            // Say b has DTSTART at 100..130 and DTEND at 200..228 and both changed: 100..130 gets
            // now's DTSTART and DTEND lines together, and 200..228 is deleted.
            edits.push_back({ranges.front().first, ranges.front().second, replacement});
            for (size_t i = 1; i < ranges.size(); ++i)
                edits.push_back({ranges[i].first, ranges[i].second, QByteArray()});
        } else {
            // Properties come before the components within a component.
            const bool component = name.startsWith("BEGIN:");
            // A new component goes before b's END line, after any it holds; a new property goes
            // before b's first child, or before the END line when it has none.
            const qsizetype at = component || b.children.empty() ? b.endLine : b.children.front().begin;
            edits.push_back({at, at, replacement});
        }
        // Example: SUMMARY before "A", written "B", now "C" puts "C" in and adds Title to kept;
        // had now been "A", nothing is added.
        const QByteArrayList before = valueIn(bGroups, name);
        if (before != written && now != before)
            kept |= fieldOf(name);
    }
}

// What a component says, without when it was written and how often: an undo that took times back stamps them anew.
std::map<QByteArray, QByteArrayList> contentOf(const Node& node) {
    // The three names lie outside TIMES, so erasing them by group name is enough.
    auto groups = groupsOf(node, true);
    for (const char* name : {"DTSTAMP", "LAST-MODIFIED", "SEQUENCE"})
        groups.erase(name);
    return groups;
}

// True when both hold the same keys and each pair of components says the same once stamps are set
// aside.
bool saysTheSame(const View& a, const View& b) {
    if (a.items.size() != b.items.size())
        return false;
    for (const auto& [key, aNode] : a.items) {
        const auto bNode = b.items.find(key);
        if (bNode == b.items.end() || contentOf(*aNode) != contentOf(*bNode->second))
            return false;
    }
    return true;
}

QByteArray applied(const QByteArray& text, std::vector<Edit> edits) {
    // What is added where a replaced range begins goes before it: sorted after the range, it fell inside it and was
    // lost.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        // At one offset an insert (at, at) sorts before a replacement (at, end); edits equal in
        // both keep the order they were pushed in.
        return std::pair(a.begin, a.end) < std::pair(b.begin, b.end);
    });
    QByteArray out;
    qsizetype at = 0;
    for (const Edit& edit : edits) {
        // An edit starting inside a range already replaced is passed over: of two overlapping
        // edits, the one sorted first wins.
        if (edit.begin < at)
            continue;
        out.append(text.constData() + at, edit.begin - at);
        out.append(edit.text);
        at = edit.end;
    }
    out.append(text.constData() + at, text.size() - at);
    return out;
}

}  // namespace

// Only the first item component counts: if it has no UID, the result is nullopt even when a later
// item has one.
std::optional<QByteArray> firstItemUid(const QByteArray& text) {
    const std::optional<Node> calendar = parseCalendar(text);
    if (!calendar)
        return std::nullopt;
    for (const Node& child : calendar->children)
        if (isItem(child.name))
            return propertyValue(child, "UID");
    return std::nullopt;
}

// Zones count neither as the item nor as others; an unreadable text sets readable to false and
// leaves the rest as constructed.
IcsItemPresence itemPresence(const QByteArray& text, const QByteArray& uid) {
    IcsItemPresence presence;
    const std::optional<Node> calendar = parseCalendar(text);
    if (!calendar) {
        presence.readable = false;
        return presence;
    }
    for (const Node& child : calendar->children) {
        if (child.name == "VTIMEZONE")
            continue;
        if (isItem(child.name) && propertyValue(child, "UID") == uid) {
            presence.item = true;
        } else {
            presence.others = true;
            presence.otherItems |= isItem(child.name);
        }
    }
    return presence;
}

QByteArray itemOnly(const QByteArray& text, const QByteArray& uid) {
    const std::optional<Node> calendar = parseCalendar(text);
    // An unreadable text, an empty calendar, or one holding only the item and zones comes back
    // byte for byte.
    if (!calendar || calendar->children.empty())
        return text;
    const bool others = std::any_of(calendar->children.begin(), calendar->children.end(), [&](const Node& child) {
        return child.name != "VTIMEZONE" && !(isItem(child.name) && propertyValue(child, "UID") == uid);
    });
    if (!others)
        return text;
    // The output keeps the bytes before the first component, then each zone and each of the item's
    // components in file order, then the calendar's END line; bytes after that line are not
    // carried over.
    QByteArray out = text.left(calendar->children.front().begin);
    for (const Node& child : calendar->children)
        if (child.name == "VTIMEZONE" || (isItem(child.name) && propertyValue(child, "UID") == uid))
            out.append(text.constData() + child.begin, child.end - child.begin);
    out.append(text.constData() + calendar->endLine, calendar->end - calendar->endLine);
    return out;
}

// Unreadable text gives an empty result, and so does a text without the item, since joining no
// ranges yields nothing.
QByteArray placeOf(const QByteArray& text, const QByteArray& uid) {
    const std::optional<Node> calendar = parseCalendar(text);
    if (!calendar)
        return {};
    const auto own = [&](const Node& child) { return isItem(child.name) && propertyValue(child, "UID") == uid; };
    // Each of the item's components goes to placeOfComponent with its offset, its length, the
    // number of other components ahead of it and the total of others, zones included; the results
    // are joined by commas in file order.
    const auto others = static_cast<qsizetype>(std::count_if(calendar->children.begin(), calendar->children.end(),
                                                             [&](const Node& child) { return !own(child); }));
    QByteArrayList ranges;
    qsizetype before = 0;
    for (const Node& child : calendar->children) {
        if (!own(child))
            ++before;
        else
            ranges << placeOfComponent(child.begin, child.end - child.begin, before, others);
    }
    return ranges.join(',');
}

// Gives nullopt when either text is unreadable or the file holds no component of uid.
std::optional<QByteArray> spliceItem(const QByteArray& file, const QByteArray& item, const QByteArray& uid) {
    const std::optional<Node> calendar = parseCalendar(file);
    const std::optional<Node> copy = parseCalendar(item);
    if (!calendar || !copy)
        return std::nullopt;
    const View now = viewOf(*calendar, uid);
    if (now.items.empty())
        return std::nullopt;
    // Only item's components of uid are taken from it, plus the zones whose TZID the file lacks.
    QByteArray components;
    QByteArray zones;
    for (const Node& child : copy->children) {
        const QByteArray text = item.mid(child.begin, child.end - child.begin);
        if (child.name == "VTIMEZONE") {
            if (!now.zones.contains(propertyValue(child, "TZID").value_or(QByteArray())))
                zones += text;
        } else if (isItem(child.name) && propertyValue(child, "UID") == uid) {
            components += text;
        }
    }
    // With nothing of uid in item, no zones are added and the splice just deletes the item's
    // components from file.
    if (components.isEmpty())
        zones.clear();
    std::vector<Edit> edits;
    bool first = true;
    // Zones go before the file's first non-zone component, or before the calendar's END line when
    // there is none.
    qsizetype zonesAt = calendar->endLine;
    for (const Node& child : calendar->children) {
        if (child.name != "VTIMEZONE" && zonesAt == calendar->endLine)
            zonesAt = child.begin;
        if (isItem(child.name) && propertyValue(child, "UID") == uid) {
            // The file's first component of uid is replaced by all of item's, and the rest are
            // deleted, so the item lands where its first component stood.
            edits.push_back({child.begin, child.end, first ? components : QByteArray()});
            first = false;
        }
    }
    if (!zones.isEmpty())
        edits.push_back({zonesAt, zonesAt, zones});
    return applied(file, std::move(edits));
}

// Anything that stops the merge returns merge as constructed; fieldsOnly is set only after every
// component check passes, and text only when before holds the item too.
IcsUndoMerge mergeUndo(const std::optional<QByteArray>& before, const QByteArray& written, const QByteArray& now,
                       const QByteArray& uid) {
    IcsUndoMerge merge;
    const std::optional<Node> wCalendar = parseCalendar(written);
    const std::optional<Node> nCalendar = parseCalendar(now);
    const std::optional<Node> bCalendar = before ? parseCalendar(*before) : std::nullopt;
    // Any unreadable text, before only when given, stops the merge.
    if (!wCalendar || !nCalendar || (before && !bCalendar))
        return merge;
    const View w = viewOf(*wCalendar, uid);
    const View n = viewOf(*nCalendar, uid);
    const View b = bCalendar ? viewOf(*bCalendar, uid) : View{};
    // A duplicate occurrence, no item in written, or a component added or removed since the write
    // stops the merge.
    if (w.duplicate || n.duplicate || b.duplicate || w.items.empty() || w.items.size() != n.items.size())
        return merge;
    const bool repeating = repeats(w) || repeats(n);
    for (const auto& [key, wNode] : w.items) {
        const auto found = n.items.find(key);
        if (found == n.items.end())
            return merge;
        const auto wGroups = groupsOf(*wNode, true);
        const auto nGroups = groupsOf(*found->second, true);
        // What the change made is the user's alone: another program's change of it is no field to keep beside it.
        if (!b.items.contains(key)) {
            // A component absent from before was added by the change and must be unchanged since
            // the write, stamps aside.
            if (contentOf(*wNode) != contentOf(*found->second))
                return merge;
            continue;
        }
        // Each structure group must be present in both or neither, with identical lines.
        for (const QByteArray& name : kStructure) {
            const auto wLines = wGroups.find(name);
            const auto nLines = nGroups.find(name);
            if ((wLines == wGroups.end()) != (nLines == nGroups.end()) ||
                (wLines != wGroups.end() && wLines->second != nLines->second))
                return merge;
        }
        // The occurrences of a series, and the ones its changed occurrences stand for, hang on its start.
        if (repeating && isSeriesKey(key)) {
            // For a repeating series, TIMES too must be unchanged since the write.
            const auto wTimes = wGroups.find(QByteArrayLiteral("TIMES"));
            const auto nTimes = nGroups.find(QByteArrayLiteral("TIMES"));
            if ((wTimes == wGroups.end()) != (nTimes == nGroups.end()) ||
                (wTimes != wGroups.end() && wTimes->second != nTimes->second))
                return merge;
        }
    }
    merge.fieldsOnly = true;
    // Without a before text holding the item, the caller gets fieldsOnly and no text.
    if (!before || b.items.empty())
        return merge;

    std::vector<Edit> edits;
    // Only the calendar's own lines merge here, since withChildren is false; zones and items
    // follow below.
    mergeNode(*bCalendar, *wCalendar, *nCalendar, now, false, edits, merge.kept);
    // Calendar-wide lines and zones are no field of the item: what another program changed of them stays.
    merge.kept = {};
    qsizetype zonesAt = bCalendar->endLine;
    for (const Node& child : bCalendar->children) {
        if (child.name != "VTIMEZONE") {
            zonesAt = child.begin;
            break;
        }
    }
    // A zone now holds exactly as written did is skipped; one changed or added since the write
    // replaces before's zone of that TZID, or is inserted. Zones missing from now stay as before
    // has them.
    for (const auto& [tzid, nZone] : n.zones) {
        QByteArrayList nowLines;
        appendLines(*nZone, nowLines);
        if (const auto wZone = w.zones.find(tzid); wZone != w.zones.end()) {
            QByteArrayList writtenLines;
            appendLines(*wZone->second, writtenLines);
            if (writtenLines == nowLines)
                continue;
        }
        const QByteArray zone = now.mid(nZone->begin, nZone->end - nZone->begin);
        if (const auto bZone = b.zones.find(tzid); bZone != b.zones.end())
            edits.push_back({bZone->second->begin, bZone->second->end, zone});
        else
            edits.push_back({zonesAt, zonesAt, zone});
    }
    // Only components both before and written hold are merged, and n.items.at cannot throw, since
    // each key of written was found in now above.
    for (const auto& [key, bNode] : b.items) {
        const auto wNode = w.items.find(key);
        if (wNode == w.items.end())
            continue;
        mergeNode(*bNode, *wNode->second, *n.items.at(key), now, true, edits, merge.kept);
    }
    merge.text = applied(*before, std::move(edits));
    // undoesNothing is set when the merged item says what now says, stamps aside; if the merged
    // text is unreadable it stays as constructed.
    if (const std::optional<Node> merged = parseCalendar(*merge.text)) {
        const View m = viewOf(*merged, uid);
        merge.undoesNothing = !m.duplicate && saysTheSame(m, n);
    }
    return merge;
}

// stamp is in seconds since the Unix epoch; now is the file as it stands, nullopt when there is
// none.
QByteArray restamped(const QByteArray& result, const std::optional<QByteArray>& now, const QByteArray& uid,
                     qint64 stamp) {
    const std::optional<Node> rCalendar = parseCalendar(result);
    const std::optional<Node> nCalendar = now ? parseCalendar(*now) : std::nullopt;
    if (!rCalendar || (now && !nCalendar))
        return result;
    const View r = viewOf(*rCalendar, uid);
    const View n = nCalendar ? viewOf(*nCalendar, uid) : View{};
    if (r.duplicate || n.duplicate)
        return result;
    // Groups that decide when occurrences fall, compared on a component's own lines, alarms aside.
    static const QByteArrayList timing{"TIMES", "RRULE", "RDATE", "EXDATE", "EXRULE"};
    const auto timingOf = [](const Node& node) {
        auto groups = groupsOf(node, false);
        std::erase_if(groups, [](const auto& group) { return !timing.contains(group.first); });
        return groups;
    };
    const auto sequenceOf = [](const Node* node) {
        const std::optional<QByteArray> value = node ? propertyValue(*node, "SEQUENCE") : std::nullopt;
        // A missing, negative or unreadable SEQUENCE counts as 0: "-3" and "x" both give 0.
        return value ? std::max(value->trimmed().toLongLong(), 0LL) : 0LL;
    };
    // The component that stands for each occurrence now: its own, or the series'.
    const auto nowOf = [&](const QByteArray& key, const Node& node) -> const Node* {
        if (const auto found = n.items.find(key); found != n.items.end())
            return found->second;
        // An occurrence with no component of its own follows the series of the same kind.
        const auto series = n.items.find(node.name + '\n');
        return series != n.items.end() ? series->second : nullptr;
    };
    // An occurrence's own component that starts it elsewhere than the series would.
    const auto moves = [](const Node& node) {
        const std::optional<QByteArray> start = propertyValue(node, "DTSTART");
        // Only the values are compared, parameters aside; an occurrence's component without
        // DTSTART counts as moved.
        return !isSeriesKey(keyOf(node)) && start != propertyValue(node, "RECURRENCE-ID");
    };
    // The components the undo writes anew, and whether it takes their times back: SEQUENCE goes above the one of now.
    std::map<QByteArray, bool> revised;
    // A changed occurrence the undo takes away is a revision of its series; one moved on its own is taken back to
    // where the series has it.
    for (const auto& [key, node] : n.items) {
        // Occurrence components now has but result lacks, whose series result holds, mark that
        // series revised, raised when the dropped one had moved.
        const auto series = r.items.find(node->name + '\n');
        if (!r.items.contains(key) && series != r.items.end())
            revised[series->first] |= moves(*node);
    }
    std::vector<Edit> edits;
    for (const auto& [key, node] : r.items) {
        const auto same = n.items.find(key);
        // A component that says the same and is not revised gets now's exact bytes, stamps
        // included.
        if (same != n.items.end() && !revised.contains(key) && contentOf(*node) == contentOf(*same->second)) {
            // Saying what it says now, a component is left as it is now: its stamps never go back.
            edits.push_back(
                {node->begin, node->end, now->mid(same->second->begin, same->second->end - same->second->begin)});
            continue;
        }
        const Node* current = nowOf(key, *node);
        // Every other component gets an entry, even when false, so it is stamped. It is raised
        // when its timing differs from now's same key, or when it is a new occurrence component
        // that moves.
        revised[key] |=
            current != nullptr && (same != n.items.end() ? timingOf(*node) != timingOf(*current) : moves(*node));
    }
    // With nothing rewritten, only the copies of now's components are applied.
    if (revised.empty())
        return applied(result, std::move(edits));

    // New lines end like the result's: CR LF if it has any, else CR when breaksLinesWithCr holds,
    // else LF.
    const QByteArray lineBreak = result.contains("\r\n")     ? QByteArrayLiteral("\r\n")
                                 : breaksLinesWithCr(result) ? QByteArrayLiteral("\r")
                                                             : QByteArrayLiteral("\n");
    // The stamp is written in UTC in the basic form, date, 'T', time and 'Z'.
    const QByteArray at = QDateTime::fromSecsSinceEpoch(stamp, QTimeZone::utc())
                              .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                              .toLatin1();
    for (const auto& [key, raise] : revised) {
        const Node* node = r.items.at(key);
        // Never below what the file holds now, which a sync may have sent already.
        const qint64 held = std::max(sequenceOf(nowOf(key, *node)), sequenceOf(node));
        // One no program could raise further is left as high as it is.
        const qint64 sequence = held + (raise && held < std::numeric_limits<int>::max() ? 1 : 0);
        std::vector<std::pair<const char*, QByteArray>> lines{{"DTSTAMP", at}, {"LAST-MODIFIED", at}};
        // Example: now has SEQUENCE:3 and the result SEQUENCE:2; a raise writes 4 and no raise
        // writes 3. When the value equals the component's own, its line is left untouched.
        if (sequence != sequenceOf(node))
            lines.emplace_back("SEQUENCE", QByteArray::number(sequence));
        // Inserted lines go before the first alarm or the END line, keeping properties ahead of
        // components.
        const qsizetype end = node->children.empty() ? node->endLine : node->children.front().begin;
        for (const auto& [name, value] : lines) {
            const QByteArray line = QByteArray(name) + ':' + value + lineBreak;
            bool written = false;
            for (const Line& property : node->props) {
                if (property.name != name)
                    continue;
                // The first line of each name is replaced and any later ones removed, so exactly
                // one remains.
                edits.push_back({property.begin, property.end, written ? QByteArray() : line});
                written = true;
            }
            if (!written)
                edits.push_back({end, end, line});
        }
    }
    return applied(result, std::move(edits));
}

}  // namespace platform::vdir
