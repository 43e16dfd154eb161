#include "platform/eventstore/vdir/IcsText.h"

#include "platform/eventstore/vdir/IcsPreflight.h"
#include "platform/eventstore/vdir/IcsRuleText.h"

#include <QByteArrayList>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform::vdir {

struct ContentLine {
    QByteArray logical;   // unfolded
    QByteArray physical;  // as it appeared, folds and line break included
};

namespace {

// Where the line that starts at `pos` ends: at its LF, or, where CR alone breaks lines, at a CR that no LF follows.
// Returns the end of its content and where the next line starts.
std::pair<qsizetype, qsizetype> lineEnd(const QByteArray& text, qsizetype pos, bool crBreaks) {
    const qsizetype lf = text.indexOf('\n', pos);
    qsizetype end = lf < 0 ? text.size() : lf;
    if (crBreaks) {
        const qsizetype cr = text.indexOf('\r', pos);
        if (cr >= 0 && cr < end && cr + 1 != lf)
            return {cr, cr + 1};
    }
    const qsizetype next = lf < 0 ? text.size() : lf + 1;
    if (end > pos && text[end - 1] == '\r')
        --end;
    return {end, next};
}

// The content lines of `text`.
QList<ContentLine> splitContentLines(const QByteArray& text, bool crBreaks = false) {
    QList<ContentLine> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        ContentLine line;
        bool first = true;
        while (pos < text.size()) {
            if (!first && text[pos] != ' ' && text[pos] != '\t') {
                break;
            }
            const auto [contentEnd, next] = lineEnd(text, pos, crBreaks);
            const qsizetype from = first ? pos : pos + 1;
            line.physical += text.mid(pos, next - pos);
            line.logical += text.mid(from, std::max<qsizetype>(0, contentEnd - from));
            pos = next;
            first = false;
        }
        lines.append(line);
    }
    return lines;
}

// The property name of a content line, upper-cased ("X-ALT-DESC").
QByteArray propertyName(const QByteArray& line) {
    return line.left(propertyNameEnd(line)).toUpper();
}

// The mark put on each property line: a parameter of ours, which libical keeps on the property and its copies.
constexpr QByteArrayView kLineMark = ";X-ORBITDAY-LINE=";
// What a line of a property libical does not know is marked as instead: libical would drop it and put an error in
// its place. Written unchanged, the line is the file's own again.
constexpr QByteArrayView kUnknownProperty = "X-ORBITDAY-UNKNOWN";
// What a line without a value is marked as: libical drops such a line, and its name would be lost with it.
constexpr QByteArrayView kEmptyProperty = "X-ORBITDAY-EMPTY";
constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

bool isComponentBoundary(const QByteArray& name) {
    return name == "BEGIN" || name == "END";
}

// How the text ends its lines: as its first LF does, or in a CR alone where it has no LF.
QByteArray lineBreakOf(const QByteArray& text) {
    if (breaksLinesWithCr(text))
        return "\r";
    const qsizetype lf = text.indexOf('\n');
    return lf > 0 && text[lf - 1] != '\r' ? "\n" : "\r\n";
}

struct MarkedLine {
    qsizetype line = -1;  // -1: not marked
    QByteArray logical;   // without the mark
};

// The mark of a line libical wrote, and the line without it. Ours comes first of the marks (it follows the name),
// so one that the file itself had stays.
MarkedLine unmarked(const QByteArray& logical) {
    const qsizetype colon = valueStart(logical);
    const qsizetype at = colon < 0 ? -1 : logical.indexOf(kLineMark);
    if (at < 0 || at > colon)
        return {-1, logical};
    qsizetype end = at + kLineMark.size();
    while (end < colon && logical[end] >= '0' && logical[end] <= '9')
        ++end;
    bool ok = false;
    const qsizetype line = logical.mid(at + kLineMark.size(), end - at - kLineMark.size()).toLongLong(&ok);
    if (!ok)
        return {-1, logical};
    return {line, logical.left(at) + logical.mid(end)};
}

// An RRULE line carrying an UNTIL kept aside (see IcsRuleText.h) as the rule with both of its ends, or, where an
// edit gave the rule an UNTIL (or took its COUNT), as just the rule.
QByteArray withKeptUntil(const QByteArray& logical) {
    const qsizetype colon = valueStart(logical);
    if (colon < 0 || propertyName(logical) != "RRULE") {
        return {};
    }
    QByteArray value = logical.mid(colon + 1);
    QByteArrayList parameters;
    QByteArray until;
    const QByteArray keptName = QByteArray(kKeptUntil) + '=';
    for (const QByteArray& parameter : logical.left(colon).split(';').mid(1)) {
        if (parameter.toUpper().startsWith(keptName)) {
            until = parameter.mid(keptName.size());
        } else {
            parameters << parameter;
        }
    }
    if (until.isEmpty()) {
        return {};
    }
    const QByteArray upper = value.toUpper();
    if (!upper.contains("UNTIL=") && upper.contains("COUNT=")) {
        value += ";UNTIL=" + until;
    }
    parameters.prepend("RRULE");
    return parameters.join(';') + ':' + value;
}

// The parameters and value of a line (";…:…") as libical is to read them: a rule with both of its ends, which it
// would drop, as the tree keeps it.
QByteArray readableRest(const QByteArray& name, const QByteArray& rest) {
    const qsizetype colon = valueStart(rest);
    if (colon < 0 || name.toUpper() != "RRULE")
        return rest;
    const std::optional<RuleWithBothEnds> rule = splitRuleWithBothEnds(rest.mid(colon + 1));
    // A parameter's value may hold neither of these unquoted.
    if (!rule || rule->until.contains(':') || rule->until.contains(';') || rule->until.contains(',') ||
        rule->until.contains('"'))
        return rest;
    return rest.left(colon) + ';' + kKeptUntil + '=' + rule->until + ':' + rule->withoutUntil;
}

// libical reads every name but one of its own case-insensitively, as RFC 5545 asks: an X- name or parameter it
// knows only by an upper-case "X-", and drops a lower-case one ("x-acme-id=42") from the line, or takes the line for
// one it does not know. The name and parameters of a line as libical is to read them.
QByteArray readableName(const QByteArray& name) {
    return name.startsWith("x-") ? 'X' + name.mid(1) : name;
}

QByteArray readableParameters(QByteArray rest) {
    const qsizetype colon = valueStart(rest);
    bool quoted = false;
    for (qsizetype i = 0; i + 2 < colon; ++i) {
        if (rest[i] == '"')
            quoted = !quoted;
        else if (!quoted && rest[i] == ';' && rest[i + 1] == 'x' && rest[i + 2] == '-')
            rest[i + 1] = 'X';
    }
    return rest;
}

// How libical begins the lines that begin and end a component.
constexpr QByteArrayView kWrittenBegin = "BEGIN:";
constexpr QByteArrayView kWrittenEnd = "END:";

// Whether a component's BEGIN or END line of the file says what libical wrote, but for the case of its letters. In a
// file whose lines LF breaks, libical reads what follows a CR alone in such a line as nothing; other readers may take
// it for a line of its own ("BEGIN:VCALENDAR", CR, "VERSION:2.0"), so it is kept.
bool sameBoundary(const QByteArray& file, const QByteArray& written) {
    const qsizetype cr = file.indexOf('\r');
    return QByteArrayView(file).first(cr < 0 ? file.size() : cr).compare(written, Qt::CaseInsensitive) == 0;
}

// The lines where the text's calendar begins and ends: its first BEGIN:VCALENDAR line, and the END line that closes
// it; {-1, -1} where there is no such pair, or where a line outside them begins or ends a component: libical reads
// such a file otherwise (an END of another name closes the calendar early for it), and what it reads is written.
std::pair<qsizetype, qsizetype> calendarLines(const QList<ContentLine>& lines) {
    const auto valueOf = [](const QByteArray& logical) {
        const qsizetype colon = valueStart(logical);
        return colon < 0 ? QByteArray() : logical.mid(colon + 1).trimmed().toUpper();
    };
    qsizetype begins = -1;
    QByteArrayList open;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray name = propertyName(lines[i].logical);
        if (begins < 0) {
            if (name == "BEGIN" && valueOf(lines[i].logical) == "VCALENDAR") {
                begins = i;
                open << "VCALENDAR";
            }
        } else if (name == "BEGIN") {
            open << valueOf(lines[i].logical);
        } else if (name == "END") {
            // An END of another name closes a component for libical all the same: where the calendar ends is then
            // libical's reading, not the file's.
            if (open.takeLast() != valueOf(lines[i].logical))
                return {-1, -1};
            if (!open.isEmpty())
                continue;
            for (qsizetype j = 0; j < lines.size(); ++j) {
                const QByteArray outside = j < begins || j > i ? propertyName(lines[j].logical) : QByteArray();
                if (isComponentBoundary(outside))
                    return {-1, -1};
            }
            return {begins, i};
        }
    }
    return {-1, -1};
}

}  // namespace

qsizetype propertyNameEnd(QByteArrayView line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    return end;
}

qsizetype valueStart(QByteArrayView line) {
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ':' && !quoted) {
            return i;
        }
    }
    return -1;
}

QByteArray foldContentLine(const QByteArray& line) {
    constexpr qsizetype kLimit = 75;
    QByteArray out;
    qsizetype pos = 0;
    qsizetype room = kLimit;
    while (line.size() - pos > room) {
        qsizetype cut = pos + room;
        // Never start a continuation with a UTF-8 continuation byte.
        while (cut > pos + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        out += line.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        room = kLimit - 1;
    }
    out += line.mid(pos);
    out += "\r\n";
    return out;
}

QByteArray withoutLineMarks(const QByteArray& written) {
    if (!written.contains(kLineMark))
        return written;
    QByteArray out;
    for (const ContentLine& line : splitContentLines(written))
        out += foldContentLine(unmarked(line.logical).logical);
    return out;
}

IcsKeptLines::IcsKeptLines(const QByteArray& original) {
    // A byte order mark before the first line is kept ahead of what is written; libical is never shown it, since
    // the first line would not read as a BEGIN behind it once it is marked.
    m_byteOrderMark = original.startsWith(kByteOrderMark.toByteArray());
    const QByteArray text = m_byteOrderMark ? original.mid(kByteOrderMark.size()) : original;
    m_lineBreak = lineBreakOf(text);
    m_marked.reserve(text.size() + text.size() / 8);
    const QList<ContentLine> lines = splitContentLines(text, m_lineBreak == "\r");
    // The files' lines share a few names.
    QHash<QByteArray, bool> knownNames;
    const auto known = [&knownNames](const QByteArray& name) {
        auto found = knownNames.constFind(name);
        if (found == knownNames.constEnd())
            found = knownNames.insert(name, icalproperty_string_to_kind(name.constData()) != ICAL_NO_PROPERTY);
        return *found;
    };
    const auto [calendarBegins, calendarEnds] = calendarLines(lines);
    if (calendarEnds >= 0) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i < calendarBegins)
                m_beforeCalendar += lines[i].physical;
            else if (i > calendarEnds)
                m_afterCalendar += lines[i].physical;
        }
    }
    m_physical.reserve(static_cast<size_t>(lines.size()));
    m_componentOf.reserve(static_cast<size_t>(lines.size()));
    std::vector<qsizetype> open;
    for (const ContentLine& line : lines) {
        const auto number = static_cast<qsizetype>(m_physical.size());
        QByteArray physical = line.physical;
        if (!physical.endsWith('\n') && !physical.endsWith('\r'))
            physical += m_lineBreak;
        m_physical.push_back(physical);
        // libical reads every line of the marked text ended as RFC 5545 ends them: lines ended by a CR alone run
        // together in its reading once they are long.
        const QByteArray& logical = line.logical;
        const qsizetype nameEnd = propertyNameEnd(logical);
        const QByteArray name = logical.left(nameEnd);
        const QByteArray upperName = name.toUpper();
        if (upperName == "BEGIN") {
            m_components.insert(number, Component{logical, {}, open.empty() ? -1 : open.back()});
            open.push_back(number);
        }
        m_componentOf.push_back(open.empty() ? -1 : open.back());
        if (upperName == "END" && !open.empty()) {
            m_components[open.back()].end = logical;
            open.pop_back();
        }
        // Outside the calendar libical reads nothing but the start of another component (which makes the file no
        // one calendar, and refused); those lines are written back as they are.
        const bool outside = calendarEnds >= 0 && (number < calendarBegins || number > calendarEnds);
        if (outside || nameEnd == 0 || valueStart(logical) < 0 || isComponentBoundary(upperName)) {
            m_marked += foldContentLine(logical);
            continue;
        }
        const QByteArray mark = kLineMark.toByteArray() + QByteArray::number(number);
        m_markedLines.push_back(number);
        const qsizetype at = m_marked.size();
        const QByteArray readable = readableName(name);
        // Folded: libical's time grows with the square of the length of one physical line.
        if (!known(readable)) {
            m_marked += foldContentLine(kUnknownProperty.toByteArray() + mark + ":-");
        } else if (valueStart(logical) + 1 == logical.size()) {
            m_marked += foldContentLine(kEmptyProperty.toByteArray() + mark + ":-");
            m_emptyNames.insert(number, upperName);
        } else {
            m_marked += foldContentLine(readable + mark + readableRest(name, readableParameters(logical.mid(nameEnd))));
        }
        m_markedSpans.emplace_back(at, m_marked.size() - at);
    }
}

namespace {

QList<ContentLine> writtenLines(icalcomponent* root) {
    char* text = icalcomponent_as_ical_string_r(root);
    if (text == nullptr)
        return {};
    const QByteArray written(text);
    free(text);
    return splitContentLines(written);
}

}  // namespace

void IcsKeptLines::noteUnchanged(icalcomponent* root) {
    for (const ContentLine& line : writtenLines(root)) {
        const MarkedLine marked = unmarked(line.logical);
        if (marked.line >= 0)
            m_unchanged[marked.line] += marked.logical + '\n';
    }
    m_losesLines = std::any_of(m_markedLines.begin(), m_markedLines.end(),
                               [this](qsizetype line) { return !m_unchanged.contains(line); });
}

const QByteArray& IcsKeptLines::copiedForm(qsizetype line) const {
    const auto known = m_copied.constFind(line);
    if (known != m_copied.constEnd())
        return *known;
    QByteArray& form = m_copied[line];
    const auto marked = std::lower_bound(m_markedLines.begin(), m_markedLines.end(), line);
    if (marked == m_markedLines.end() || *marked != line)
        return form;
    const auto [at, size] = m_markedSpans[static_cast<size_t>(marked - m_markedLines.begin())];
    const QByteArray text =
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n" + m_marked.mid(at, size) + "END:VEVENT\r\nEND:VCALENDAR\r\n";
    icalcomponent* root = icalparser_parse_string(text.constData());
    icalcomponent* item = root == nullptr ? nullptr : icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
    if (item != nullptr) {
        icalcomponent* copy = icalcomponent_new_clone(item);
        for (const ContentLine& written : writtenLines(copy)) {
            const MarkedLine unmarkedLine = unmarked(written.logical);
            if (unmarkedLine.line == line)
                form += unmarkedLine.logical + '\n';
        }
        icalcomponent_free(copy);
    }
    if (root != nullptr)
        icalcomponent_free(root);
    return form;
}

QByteArray IcsKeptLines::newLine(const QByteArray& logical) const {
    const QByteArray rule = withKeptUntil(logical);
    QByteArray folded = foldContentLine(rule.isEmpty() ? logical : rule);
    if (m_lineBreak != "\r\n")
        folded.replace("\r\n", m_lineBreak);
    return folded;
}

QByteArray IcsKeptLines::write(icalcomponent* root) const {
    return m_byteOrderMark ? kByteOrderMark.toByteArray() + body(root) : body(root);
}

QByteArray IcsKeptLines::writeFile(icalcomponent* root) const {
    QByteArray out;
    if (m_byteOrderMark)
        out += kByteOrderMark.toByteArray();
    out += m_beforeCalendar;
    out += body(root);
    out += m_afterCalendar;
    return out;
}

std::vector<qsizetype> IcsKeptLines::componentOrigins(const QList<ContentLine>& lines) const {
    std::vector<qsizetype> origins(static_cast<size_t>(lines.size()), -1);
    // The components written that are open at a line: where each begins, and whether one of its own lines told yet
    // which of the file's it stands for.
    struct Open {
        qsizetype begins = 0;
        bool told = false;
        qsizetype child = -1;  // the file's component that its first told child stands for
    };
    std::vector<Open> open;
    const auto standsFor = [&](qsizetype begins, qsizetype candidate) {
        const auto component = m_components.constFind(candidate);
        if (component != m_components.constEnd() && sameBoundary(component->begin, lines[begins].logical))
            origins[static_cast<size_t>(begins)] = candidate;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].logical.startsWith(kWrittenBegin)) {
            open.push_back({i});
        } else if (lines[i].logical.startsWith(kWrittenEnd)) {
            if (open.empty())
                continue;
            const Open closed = open.back();
            open.pop_back();
            // A component of none but components (a calendar of copied items) stands for the one around them.
            if (!closed.told && closed.child >= 0)
                standsFor(closed.begins, m_components.value(closed.child).parent);
            const qsizetype origin = origins[static_cast<size_t>(closed.begins)];
            if (!open.empty() && open.back().child < 0 && origin >= 0)
                open.back().child = origin;
        } else if (!open.empty() && !open.back().told) {
            const qsizetype line = unmarked(lines[i].logical).line;
            if (line < 0 || line >= static_cast<qsizetype>(m_componentOf.size()))
                continue;
            open.back().told = true;
            standsFor(open.back().begins, m_componentOf[static_cast<size_t>(line)]);
        }
    }
    return origins;
}

QByteArray IcsKeptLines::body(icalcomponent* root) const {
    const QList<ContentLine> lines = writtenLines(root);
    // Each line's component (by the order it begins in), and the names an edit wrote a line of in each: an empty
    // line of the file gives way to a value written under its name since, which readers would otherwise take second.
    std::vector<int> componentOf(static_cast<size_t>(lines.size()), -1);
    QSet<std::pair<int, QByteArray>> valued;
    if (!m_emptyNames.isEmpty()) {
        std::vector<int> open;
        int begun = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray name = propertyName(lines[i].logical);
            if (name == "BEGIN") {
                open.push_back(begun++);
            } else if (name == "END") {
                if (!open.empty())
                    open.pop_back();
            } else if (!open.empty()) {
                componentOf[static_cast<size_t>(i)] = open.back();
                if (unmarked(lines[i].logical).line < 0)
                    valued.insert({open.back(), name});
            }
        }
    }
    const std::vector<qsizetype> origins = componentOrigins(lines);
    // The file's components that the components open at each line stand for (-1: none).
    std::vector<qsizetype> open;
    QByteArray out;
    for (qsizetype i = 0; i < lines.size();) {
        const MarkedLine first = unmarked(lines[i].logical);
        if (first.line >= 0 && m_emptyNames.contains(first.line) && propertyName(first.logical) == kEmptyProperty &&
            valued.contains({componentOf[static_cast<size_t>(i)], m_emptyNames.value(first.line)})) {
            ++i;
            continue;
        }
        // A component's BEGIN and END lines as the file spells them, where they say the same: libical writes every
        // name upper-cased. Ended as the lines written are: a BEGIN or END line stands on a line of its own.
        const bool begins = first.logical.startsWith(kWrittenBegin);
        if (begins || (first.logical.startsWith(kWrittenEnd) && !open.empty())) {
            const qsizetype origin = begins ? origins[static_cast<size_t>(i)] : open.back();
            const auto component = m_components.constFind(origin);
            const QByteArray& spelled = component == m_components.constEnd() ? first.logical
                                        : begins                             ? component->begin
                                                                             : component->end;
            out += newLine(sameBoundary(spelled, first.logical) ? spelled : first.logical);
            if (begins)
                open.push_back(origin);
            else
                open.pop_back();
            ++i;
            continue;
        }
        if (first.line < 0) {
            // libical's notes on what it could not read are none of the file's.
            if (propertyName(first.logical) != "X-LIC-ERROR")
                out += newLine(first.logical);
            ++i;
            continue;
        }
        // The lines libical made of one line of the file (a list value gives several) are that line again only
        // as a whole.
        std::vector<QByteArray> group{first.logical};
        QByteArray written = first.logical + '\n';
        qsizetype next = i + 1;
        for (; next < lines.size(); ++next) {
            MarkedLine more = unmarked(lines[next].logical);
            if (more.line != first.line)
                break;
            written += more.logical + '\n';
            group.push_back(std::move(more.logical));
        }
        // A component copied whole (the override of one occurrence, a series split off, an item moved) has libical
        // respell what it copies: "a\,b,c" comes out of a copy as three escaped commas, one category.
        const auto unchanged = m_unchanged.constFind(first.line);
        if (unchanged != m_unchanged.constEnd() && first.line < static_cast<qsizetype>(m_physical.size()) &&
            (*unchanged == written || copiedForm(first.line) == written)) {
            out += m_physical[static_cast<size_t>(first.line)];
        } else {
            for (const QByteArray& logical : group)
                out += newLine(logical);
        }
        i = next;
    }
    return out;
}

}  // namespace platform::vdir
