#include "platform/eventstore/vdir/IcsPreflight.h"

#include <algorithm>
#include <utility>

namespace platform::vdir {

namespace {

// libical builds, counts and frees components recursively: a file of a few MiB nested a few hundred thousand levels
// deep overflows the stack. Real files nest four levels at most.
constexpr int kMaxDepth = 64;
// libical's time per property grows with the square of its parameters (200,000 took minutes). Real properties
// carry at most a dozen or so.
constexpr int kMaxParameters = 64;
// libical's time per physical line grows with the square of its length (15 MiB took minutes); folding keeps the
// value and costs nothing.
constexpr qsizetype kFoldAt = 4096;

// `name` in capitals. Asked of every line of every file: the first letter settles most of them.
bool startsWithName(const char* line, qsizetype length, const char* name) {
    const auto size = static_cast<qsizetype>(qstrlen(name));
    return length > size && (line[0] & ~0x20) == name[0] && qstrnicmp(line, name, static_cast<uint>(size)) == 0 &&
           (line[size] == ':' || line[size] == ';');
}

// The name and parameters of one logical line, which may run over several physical ones.
struct LogicalLine {
    bool inValue = false;
    bool inQuotes = false;
    int parameters = 0;

    void start(const char* line, qsizetype length) {
        *this = {};
        scan(line, length);
    }

    // Until the first colon outside quotes, every semicolon outside quotes starts a parameter.
    void scan(const char* text, qsizetype length) {
        for (qsizetype i = 0; i < length && !inValue; ++i) {
            if (text[i] == '"')
                inQuotes = !inQuotes;
            else if (!inQuotes && text[i] == ';')
                ++parameters;
            else if (!inQuotes && text[i] == ':')
                inValue = true;
        }
    }
};

}  // namespace

bool breaksLinesWithCr(QByteArrayView text) {
    return !text.contains('\n') && text.contains('\r');
}

namespace {

// Each CR that no LF follows made CR LF.
QByteArray withCrLfBreaks(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            out += '\n';
    }
    return out;
}

IcsPreflight preflightLines(const QByteArray& data) {
    IcsPreflight result;
    QByteArray folded;  // written only once a line needs folding
    qsizetype copiedUpTo = 0;
    LogicalLine logical;
    int depth = 0;
    // The names of the components open, outermost first, while every END has matched.
    std::vector<QByteArrayView> open;
    bool plainNesting = true;
    // A zone definition whose END line was the last logical line begun: it ends where the next one begins.
    bool zoneEnding = false;
    for (qsizetype pos = 0; pos < data.size();) {
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0)
            end = data.size();
        const char* line = data.constData() + pos;
        qsizetype length = end - pos;
        if (length > 0 && line[length - 1] == '\r')
            --length;
        if (length > 0 && (line[0] == ' ' || line[0] == '\t')) {
            logical.scan(line + 1, length - 1);
        } else {
            if (std::exchange(zoneEnding, false))
                result.zoneDefinitions.back().end = pos;
            logical.start(line, length);
            if (length >= 6 && (line[0] & ~0x20) == 'B' && qstrnicmp(line, "BEGIN:", 6) == 0) {
                ++result.components;
                const QByteArrayView name = QByteArrayView(line + 6, length - 6).trimmed();
                if (name.compare("VEVENT", Qt::CaseInsensitive) == 0 || name.compare("VTODO", Qt::CaseInsensitive) == 0)
                    ++result.items;
                if (++depth > kMaxDepth) {
                    result.problem = QStringLiteral("components nested too deeply");
                    return result;
                }
                open.push_back(name);
                if (open.size() == 2 && name.compare("VTIMEZONE", Qt::CaseInsensitive) == 0)
                    result.zoneDefinitions.push_back({pos, data.size(), -1});
            } else if (open.size() == 2 && !result.zoneDefinitions.empty() && startsWithName(line, length, "TZID") &&
                       open.back().compare("VTIMEZONE", Qt::CaseInsensitive) == 0) {
                qsizetype& tzid = result.zoneDefinitions.back().tzidLine;
                tzid = tzid == -1 ? pos : -2;
            } else if (length >= 4 && (line[0] & ~0x20) == 'E' && qstrnicmp(line, "END:", 4) == 0) {
                depth = std::max(0, depth - 1);
                const QByteArrayView name = QByteArrayView(line + 4, length - 4).trimmed();
                plainNesting = plainNesting && !open.empty() && open.back().compare(name, Qt::CaseInsensitive) == 0;
                zoneEnding = plainNesting && open.size() == 2 && name.compare("VTIMEZONE", Qt::CaseInsensitive) == 0;
                if (!open.empty())
                    open.pop_back();
            }
        }
        if (logical.parameters > kMaxParameters) {
            result.problem = QStringLiteral("a property with more than %1 parameters").arg(kMaxParameters);
            return result;
        }
        if (length > kFoldAt) {
            if (folded.isEmpty())
                folded.reserve(data.size() + data.size() / kFoldAt * 3 + 16);
            folded.append(data.constData() + copiedUpTo, pos - copiedUpTo);
            folded.append(line, kFoldAt);
            for (qsizetype at = kFoldAt; at < length; at += kFoldAt)
                folded.append("\r\n ").append(line + at, std::min(kFoldAt, length - at));
            copiedUpTo = pos + length;
        }
        pos = end + 1;
    }
    const bool refolded = !folded.isEmpty();
    if (!refolded) {
        result.text = data;
    } else {
        folded.append(data.constData() + copiedUpTo, data.size() - copiedUpTo);
        result.text = std::move(folded);
    }
    // Folded lines moved the definitions; a component left open or closed out of turn may read otherwise elsewhere.
    if (refolded || !plainNesting || !open.empty())
        result.zoneDefinitions.clear();
    return result;
}

}  // namespace

IcsPreflight preflightIcs(const QByteArray& data) {
    // libical reads lines that a CR alone ends only while they are short, and counts none of them here.
    return preflightLines(breaksLinesWithCr(data) ? withCrLfBreaks(data) : data);
}

std::optional<IcsOutline> outlineCalendar(const QByteArray& text) {
    IcsOutline outline;
    // The components the line is in, the calendar first.
    std::vector<QByteArrayView> open;
    bool ended = false;
    for (qsizetype pos = 0; pos < text.size();) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        const char* line = text.constData() + pos;
        const qsizetype length = end - pos;
        const bool continued = line[0] == ' ' || line[0] == '\t';
        const bool begins = !continued && length >= 6 && qstrnicmp(line, "BEGIN:", 6) == 0;
        const bool ends = !continued && length >= 4 && qstrnicmp(line, "END:", 4) == 0;
        if (ended) {
            // libical passes over lines after the calendar, unless one begins or ends a component (a second
            // calendar, or one read as more of the first) or continues the calendar's END line.
            if (begins || ends || (continued && pos == outline.end))
                return std::nullopt;
        } else if (open.empty()) {
            // Before the calendar, too, libical passes over whatever begins or ends no component.
            if (ends || (begins && qstrnicmp(line + 6, "VCALENDAR", 9) != 0))
                return std::nullopt;
            if (!begins) {
                pos = end;
                continue;
            }
            outline.bodyBegin = end;
            outline.frame.append(line, length);
            open.push_back(QByteArrayView(line + 6, length - 6).trimmed());
        } else if (begins) {
            const QByteArrayView name = QByteArrayView(line + 6, length - 6).trimmed();
            if (open.size() == 1)
                outline.components.push_back({pos, end, name});
            open.push_back(name);
        } else if (ends) {
            outline.namesMatch =
                outline.namesMatch &&
                QByteArrayView(line + 4, length - 4).trimmed().compare(open.back(), Qt::CaseInsensitive) == 0;
            open.pop_back();
            if (open.empty()) {
                ended = true;
                outline.endLine = pos;
                outline.end = end;
            } else if (open.size() == 1) {
                outline.components.back().end = end;
            }
        } else if (open.size() == 1) {
            outline.frame.append(line, length);
        }
        pos = end;
    }
    if (!ended)
        return std::nullopt;
    return outline;
}

std::vector<QByteArray> splitIntoCalendars(const QByteArray& text, int parts) {
    // Below this a file reads in a few milliseconds anyway.
    constexpr qsizetype kWorthSplitting = 1024 * 1024;
    constexpr qsizetype kPartSize = 256 * 1024;
    if (text.size() < kWorthSplitting || parts < 2)
        return {};
    const std::optional<IcsOutline> outline = outlineCalendar(text);
    if (!outline)
        return {};
    struct Range {
        qsizetype begin;
        qsizetype end;
    };
    const QByteArray& frame = outline->frame;
    QByteArray zones;
    std::vector<Range> components;
    components.reserve(outline->components.size());
    for (const IcsOutline::Part& part : outline->components) {
        if (part.name.compare("VTIMEZONE", Qt::CaseInsensitive) == 0)
            zones.append(text.constData() + part.begin, part.end - part.begin);
        else
            components.push_back({part.begin, part.end});
    }
    if (components.size() < static_cast<size_t>(parts) * 16)
        return {};
    // More parts than threads, each small: a reader frees what libical made of one part before it reads the next,
    // so that memory (almost 3 KB for each recurrence rule) is used again rather than taken anew from the system.
    // Every part repeats the zone definitions, which may add no more than the file's own size.
    const qsizetype body = components.back().end - components.front().begin;
    qsizetype count = std::max<qsizetype>(parts, body / kPartSize);
    if (!zones.isEmpty())
        count = std::min(count, std::max<qsizetype>(parts, text.size() / zones.size()));
    count = std::min(count, std::max<qsizetype>(parts, static_cast<qsizetype>(components.size()) / 16));
    const qsizetype share = body / count + 1;
    std::vector<QByteArray> calendars;
    size_t next = 0;
    while (next < components.size()) {
        const size_t first = next;
        const qsizetype from = components[first].begin;
        while (next < components.size() && (next == first || components[next].end - from <= share))
            ++next;
        const qsizetype to = components[next - 1].end;
        QByteArray calendar;
        calendar.reserve(frame.size() + zones.size() + (to - from) + 16);
        calendar.append(frame).append(zones).append(text.constData() + from, to - from).append("END:VCALENDAR\r\n");
        calendars.push_back(std::move(calendar));
    }
    return calendars;
}

}  // namespace platform::vdir
