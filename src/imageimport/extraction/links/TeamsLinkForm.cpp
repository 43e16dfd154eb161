#include "imageimport/extraction/links/LinkText.h"
#include "imageimport/extraction/links/MeetingLinkForm.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace imageimport::links {
namespace {

bool isTeamsHost(QStringView host) {
    return model::MeetingLinkDetector::isMeetingHost(model::MeetingProvider::teams, host.toString());
}

// A Teams meeting's path names its thread "19%3ameeting_" and its id: cut within those
// words, what they still lack ("eting" after "…/19%3ame"); none for a link cut elsewhere.
std::optional<QString> restOfTeamsThreadWords(QStringView link) {
    constexpr QStringView kPath = u"/meetup-join/";
    constexpr QStringView kThread = u"19%3ameeting";
    const qsizetype path = link.lastIndexOf(kPath, -1, Qt::CaseInsensitive);
    if (path < 0)
        return std::nullopt;
    const QStringView cut = link.mid(path + kPath.size());
    if (cut.isEmpty() || cut.size() >= kThread.size() || !kThread.startsWith(cut, Qt::CaseInsensitive))
        return std::nullopt;
    return kThread.mid(cut.size()).toString();
}

// A Teams meeting's id is its GUID's text written in base64: every four characters stand
// for three of that text, so a letter read in the wrong case, or a zero for an O, makes
// bytes no GUID holds. The id shows its own misreading where a link's random letters
// otherwise cannot.
//
// What a GUID's text holds at `index`: a hyphen between its groups, small hexadecimal
// digits elsewhere, and nothing after its 36 characters.
bool fitsGuidText(int index, int byte) {
    if (index == 8 || index == 13 || index == 18 || index == 23)
        return byte == '-';
    return index < 36 && ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f'));
}

bool groupFitsGuid(QStringView group, int firstByte) {
    const auto bytes = decodedGroup(group);
    if (!bytes)
        return false;
    for (int k = 0; k < 3; ++k) {
        if (!fitsGuidText(firstByte + k, (*bytes)[k]))
            return false;
    }
    return true;
}

// The one way of reading a group of four otherwise that makes the GUID's text, in one
// of its characters or else in two (a reading that changes less is likelier by far); none
// where no way or more than one does.
std::optional<QString> onlyGuidReading(QStringView group, int firstByte) {
    for (const int changes : {1, 2}) {
        std::optional<QString> found;
        int ways = 0;
        const auto consider = [&](const QString& reading) {
            if (groupFitsGuid(reading, firstByte) && (!found || *found != reading)) {
                found = reading;
                ++ways;
            }
        };
        for (int a = 0; a < 4; ++a) {
            for (const QChar first : lookAlikes(group[a])) {
                QString one = group.toString();
                one[a] = first;
                if (changes == 1) {
                    consider(one);
                    continue;
                }
                for (int b = a + 1; b < 4; ++b) {
                    for (const QChar second : lookAlikes(group[b])) {
                        QString two = one;
                        two[b] = second;
                        consider(two);
                    }
                }
            }
        }
        if (ways > 0)
            return ways == 1 ? found : std::nullopt;
    }
    return std::nullopt;
}

// A meeting's id as its form admits it: whatever keeps the group of four it stands in the
// base64 of the GUID's text there.
bool threadId(QStringView id, qsizetype at, QChar c) {
    const qsizetype group = at / 4 * 4;
    if (base64Value(c) < 0 || group + 4 > id.size())
        return false;
    QString text = id.mid(group, 4).toString();
    text[at - group] = c;
    return groupFitsGuid(text, static_cast<int>(group / 4 * 3));
}

// In an id of 48 characters, more glyphs read twice than this is a reading to doubt whole.
constexpr int kMostGlyphsReadTwice = 2;

// An id read otherwise, and how many of its characters were changed or left out for it.
struct IdReading {
    QString link;
    int edits = 0;
};

// How many characters `group` and its other reading differ in.
int changedIn(QStringView group, QStringView reading) {
    int changed = 0;
    for (qsizetype k = 0; k < group.size(); ++k)
        changed += group[k] != reading[k] ? 1 : 0;
    return changed;
}

// A Teams meeting's id, base64 of its GUID's text, mended group by group where only one
// reading of a group makes that text; none when a group cannot be told. A glyph read
// twice ("0OO" for "00") puts every later group out of step: where leaving one character
// out of the first group that fits no reading, or out of a group before it, makes the
// whole id fit, the reading that changes least is taken, if only one does.
std::optional<IdReading> teamsIdReading(QString link, int leftOut) {
    const QString lower = link.toLower();
    if (!lower.contains(u"teams.microsoft.com/l/meetup-join/"_s) && !lower.contains(u"teams.live.com/l/meetup-join/"_s))
        return IdReading{link, 0};
    qsizetype marker = lower.indexOf(u"meeting_"_s);
    if (marker < 0) {
        // A meeting's thread always has its underscore before the id; at the foot of the
        // line it is read as a space, or not at all.
        const qsizetype bare = lower.indexOf(u"%3ameeting"_s);
        if (bare < 0 || bare + 10 >= link.size() || base64Value(link[bare + 10]) < 0)
            return IdReading{link, 0};
        link.insert(bare + 10, u'_');
        marker = bare + 3;
    }
    const qsizetype start = marker + 8;
    qsizetype end = start;
    int edits = 0;
    for (; end < link.size(); ++end) {
        if (base64Value(link[end]) >= 0)
            continue;
        // A stroke or a bracket between the id's letters ("Yj|Q4") is a glyph read twice
        // as a sign: left out as any glyph read twice is, and the id checked whole.
        if (!isStrokeSign(link[end]) || end + 1 >= link.size() || base64Value(link[end + 1]) < 0 ||
            end == start)
            break;
        if (leftOut == kMostGlyphsReadTwice)
            return std::nullopt;
        link.remove(end, 1);
        ++leftOut;
        ++edits;
        --end;
    }
    // Only whole groups: a cut id is told by what its service's links hold after it.
    for (qsizetype at = start; at + 4 <= end; at += 4) {
        const int firstByte = static_cast<int>((at - start) / 4 * 3);
        const QStringView group = QStringView(link).mid(at, 4);
        if (groupFitsGuid(group, firstByte))
            continue;
        if (const auto reading = onlyGuidReading(group, firstByte)) {
            edits += changedIn(group, *reading);
            link.replace(at, 4, *reading);
            continue;
        }
        if (leftOut == kMostGlyphsReadTwice)
            return std::nullopt;
        // Leaving out either of two like glyphs read for one gives the same id, which is
        // one reading, not two.
        std::optional<IdReading> best;
        bool tied = false;
        for (qsizetype out = start; out < at + 4; ++out) {
            QString shorter = link;
            shorter.remove(out, 1);
            auto whole = teamsIdReading(shorter, leftOut + 1);
            if (!whole)
                continue;
            whole->edits += edits + 1;
            if (!best || whole->edits < best->edits) {
                best = std::move(whole);
                tied = false;
            } else if (whole->edits == best->edits && whole->link != best->link) {
                tied = true;
            }
        }
        return tied ? std::nullopt : best;
    }
    // With a glyph left out, every character of the id is in a group that was checked: a
    // left-over one or two would stand for a GUID's text cut within a group.
    if (leftOut > 0 && (end - start) % 4 != 0)
        return std::nullopt;
    return IdReading{link, edits};
}

std::optional<QString> withTeamsIdMended(const QString& link) {
    auto reading = teamsIdReading(link, 0);
    return reading ? std::optional<QString>(std::move(reading->link)) : std::nullopt;
}

constexpr qsizetype kGuidLength = 36;

bool hasGuidShape(QStringView value) {
    if (value.size() != kGuidLength)
        return false;
    for (int i = 0; i < kGuidLength; ++i) {
        const bool hyphenHere = i == 8 || i == 13 || i == 18 || i == 23;
        if ((value[i] == u'-') != hyphenHere)
            return false;
    }
    return true;
}

// The hexadecimal digit a GUID's character was read for: an O is a zero and an l or I a
// one. The service writes its GUIDs in small letters: a "C" is a "c" read in the wrong
// case, written alike in both, and an "F" an "f", which rises as high with a bar across;
// any other capital is of another shape than its small letter, and the glyph behind it
// was misread ("E" for an "f").
std::optional<QChar> guidCharacter(QChar c) {
    if (c == u'O' || c == u'o')
        return u'0';
    // A one standing on a foot, as some faces write it, is read as an "L" where its flag
    // is lost.
    if (c == u'l' || c == u'I' || c == u'L')
        return u'1';
    if (c == u'C' || c == u'F')
        return c.toLower();
    if (c == u'-' || isAsciiDigit(c) || (c >= u'a' && c <= u'f'))
        return c;
    return std::nullopt;
}

// A GUID read with one glyph twice, as two shapes of it side by side ("41laf" for
// "41af"): where only one such pair stands, the GUID with one of them left out.
std::optional<QString> withGlyphReadTwiceLeftOut(QStringView value) {
    if (value.size() != kGuidLength + 1)
        return std::nullopt;
    const auto pair = onlyPairOfShapes(value, guidCharacter);
    if (!pair)
        return std::nullopt;
    QString shorter = value.toString();
    shorter.remove(*pair, 1);
    if (!hasGuidShape(shorter))
        return std::nullopt;
    return shorter;
}

// A glyph of a GUID as read: a hexadecimal digit, a hyphen, or a glyph a digit is read as.
bool isGuidGlyph(QChar c) { return isHexDigitOrLookAlike(c) || c == u'-' || c == u'L'; }

// How many characters of a GUID a Teams link's context ends in so far
// ("…%22Tid%22%3a%2272f988bf-86f"); none where the link ends in none, or in a whole one.
std::optional<qsizetype> openContextGuid(QStringView link) {
    const qsizetype context = link.indexOf(u"context=", 0, Qt::CaseInsensitive);
    const qsizetype quote = link.lastIndexOf(u"%22", -1, Qt::CaseInsensitive);
    if (context < 0 || quote < context || !link.left(quote).endsWith(u"%3a", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView value = link.mid(quote + 3);
    if (value.isEmpty() || value.size() >= kGuidLength || !std::all_of(value.cbegin(), value.cend(), isGuidGlyph))
        return std::nullopt;
    return value.size();
}

// The GUIDs of a Teams link's context ("Tid", "Oid"), each between quotation marks
// written as %22: an O read there is a zero and an l or I a one; a GUID that still holds
// what no hexadecimal digit is was misread.
std::optional<QString> withContextGuidsMended(QString link) {
    const qsizetype context = link.indexOf(u"context="_s, 0, Qt::CaseInsensitive);
    if (context < 0)
        return link;
    // The context's keys are the tenant's and the organiser's, "Tid" and "Oid", whose
    // "i" a stroke may be read for.
    static const QRegularExpression key(u"%22([TO])[1lI|]d%22"_s, QRegularExpression::CaseInsensitiveOption);
    link = link.left(context) + link.mid(context).replace(key, u"%22\\1id%22"_s);
    for (qsizetype at = link.indexOf(u"%22"_s, context, Qt::CaseInsensitive); at >= 0;
         at = link.indexOf(u"%22"_s, at + 3, Qt::CaseInsensitive)) {
        const qsizetype start = at + 3;
        const qsizetype next = link.indexOf(u"%22"_s, start, Qt::CaseInsensitive);
        if (next < 0)
            break;
        const QStringView value = QStringView(link).mid(start, next - start);
        QString guid = value.toString();
        if (!hasGuidShape(value)) {
            const auto shorter = withGlyphReadTwiceLeftOut(value);
            if (!shorter) {
                // A GUID with a glyph or two read twice or left out, or, as the tenant's or
                // the organiser's, with a part of it lost: which cannot be told.
                const QStringView before = QStringView(link).left(at);
                const bool guidKey = before.endsWith(u"Tid%22%3a", Qt::CaseInsensitive) ||
                                     before.endsWith(u"Oid%22%3a", Qt::CaseInsensitive);
                const bool guidLike = value.contains(u'-') && std::all_of(value.cbegin(), value.cend(), isGuidGlyph);
                if (guidLike && (guidKey || std::abs(value.size() - kGuidLength) <= 4))
                    return std::nullopt;
                // A tenant's or organiser's id holds letters, digits and hyphens alone; a
                // sign among them ("72f~988bf") was misread.
                if (guidKey && std::any_of(value.cbegin(), value.cend(),
                                           [](QChar c) { return !c.isLetterOrNumber() && c != u'-'; }))
                    return std::nullopt;
                continue;
            }
            guid = *shorter;
        }
        for (QChar& c : guid) {
            const auto digit = guidCharacter(c);
            if (!digit)
                return std::nullopt;
            c = *digit;
        }
        link.replace(start, value.size(), guid);
    }
    return link;
}

qsizetype countOf(QStringView text, QStringView part) {
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(part, at + part.size(), Qt::CaseInsensitive))
        ++count;
    return count;
}

// A Teams link: a meeting's "/l/meetup-join/" with its thread ("19%3ameeting_" and an id
// of base64), the thread's kind ("%40thread.v2/0") and a context of GUIDs; or a meeting's
// "/meet/" with its number and a passcode of random letters after "?p=".
class TeamsLinkForm final : public MeetingLinkForm {
public:
    std::span<const QStringView> ownHosts() const override { return kHosts; }

    // The "l" of "/l/meetup-join/" read as a one ("/1/"), or as two strokes ("/1l/"); the
    // "meet" of "/meet/" read with one glyph for another before a meeting's number.
    QString withOwnWordsMended(QString link) const override {
        const auto [start, length] = hostSpan(link);
        if (!isTeamsHost(link.mid(start, length).toLower()))
            return link;
        static const QRegularExpression strokeForL(u"^/(?:(?![0-9]{2})[1lI|i]{2}|[1i])/meetup-join/"_s);
        static const QRegularExpression meeting(u"^/meet/\\d{6,}\\?p="_s);
        QString path = link.mid(start + length);
        if (const auto stroke = strokeForL.match(path); stroke.hasMatch()) {
            link.replace(start + length, stroke.capturedLength() - 13, u"/l"_s);
            path = link.mid(start + length);
        }
        if (path.size() > 6 && path[5] == u'/' && oneCharacterApart(QStringView(path).mid(1, 4), u"meet")) {
            QString mendedPath = path;
            mendedPath.replace(1, 4, u"meet"_s);
            if (meeting.match(mendedPath).hasMatch())
                link.replace(start + length, path.size(), mendedPath);
        }
        return link;
    }

    std::optional<QString> withIdsMended(QString link) const override {
        const auto mended = withTeamsIdMended(link);
        return mended ? withContextGuidsMended(*mended) : std::nullopt;
    }

    bool misread(const QString& link) const override { return pathPartLost(link, isTeamsHost); }

    bool owns(const QString& link) const override { return isOnMeetingHostOf(model::MeetingProvider::teams, link); }

    // A meeting's thread ("19%3ameeting_", its id of 48 base64 characters, "%40thread.v2/0")
    // and its context, "%7b%22Tid%22%3a%22", the tenant's GUID, "%22", the organiser's
    // after "%2c%22Oid%22%3a%22" if given, and "%22%7d"; a context of other keys is open
    // whole. Or a meeting's number after "/meet/" and its passcode after "?p=".
    std::optional<LinkParts> parts(const QString& link) const override {
        static const QString start = linkPatternStart(model::MeetingProvider::teams);
        static const QString thread = u"/l/meetup-join/19(?i:%3a)meeting_(?<thread>[A-Za-z0-9+/]{48})(?i:%40)thread\\.v2/0"
                                      u"\\?context=(?i:%7b)"_s;
        static const QString guid = u"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"_s;
        static const QRegularExpression meeting(start + thread + u"(?i:%22)Tid(?i:%22%3a%22)(?<tenant>"_s + guid +
                                                u")(?i:%22)(?:(?i:%2c%22)Oid(?i:%22%3a%22)(?<organiser>"_s + guid +
                                                u")(?i:%22))?(?i:%7d)$"_s);
        // A tenant or an organiser is named by a GUID whatever other keys stand beside them.
        static const QRegularExpression otherContext(start + thread + u"(?!\\S*(?i:%22)(?:Tid|Oid)(?i:%22%3a%22)(?!"_s +
                                                     guid + u"(?i:%22)))(?<context>\\S+)(?i:%7d)$"_s);
        static const QRegularExpression meet(start + u"/meet/(?<number>\\d{6,})\\?p=(?<passcode>[A-Za-z0-9]+)$"_s);
        static constexpr std::array<OpenPart, 6> kOpen{{{u"thread", threadId, OpenPart::Kind::random, true},
                                                        {u"tenant", guidText, OpenPart::Kind::random, true},
                                                        {u"organiser", guidText, OpenPart::Kind::random, true},
                                                        {u"context", anyLinkCharacter},
                                                        {u"number", digit},
                                                        {u"passcode", letterOrDigit}}};
        for (const QRegularExpression* pattern : {&meeting, &otherContext, &meet}) {
            if (auto parts = LinkParts::matched(link, *pattern, kOpen))
                return parts;
        }
        return std::nullopt;
    }

    bool looksCut(QStringView host, QStringView path) const override {
        if (!isTeamsHost(host) || !path.startsWith(u"/l/meetup-join/"))
            return false;
        if (!path.contains(u"%40thread") && !path.contains(u"@thread"))
            return true;
        // After its thread the link goes on with the thread's kind and a number
        // ("….v2/0"): a link ending at "%40thread" was cut there.
        static const QRegularExpression threadKind(u"thread\\.[a-z0-9]+/\\d"_s);
        if (!threadKind.match(path).hasMatch())
            return true;
        return path.contains(u"context=") && countOf(path, u"%7b") != countOf(path, u"%7d");
    }

    bool endsWrappedLink(QStringView link, QStringView piece) const override {
        const auto rest = restOfTeamsThreadWords(link);
        return rest && piece.startsWith(*rest, Qt::CaseInsensitive);
    }

    // A space read inside a context's GUID ("…-86f 1-4 laf-…"): the words beside it that
    // are more of it join where they fit in its 36 characters.
    bool goesOnAfterSpace(QStringView link, QStringView piece) const override {
        const qsizetype run = std::find_if_not(piece.cbegin(), piece.cend(), isGuidGlyph) - piece.cbegin();
        const auto open = run > 0 && (run == piece.size() || piece[run] == u'%') ? openContextGuid(link) : std::nullopt;
        return open && *open + run <= kGuidLength;
    }

    // A meeting's passcode after "?p=".
    std::optional<std::pair<qsizetype, qsizetype>> passcodeWithoutForm(QStringView link) const override {
        const QString lower = link.toString().toLower();
        const auto [hostStart, hostLength] = hostSpan(lower);
        const qsizetype restStart = hostStart + hostLength;
        if (isTeamsHost(QStringView(lower).mid(hostStart, hostLength)) && QStringView(lower).mid(restStart).startsWith(u"/meet/"))
            return queryValueSpan(link, lower, restStart, u"p=");
        return std::nullopt;
    }

private:
    static constexpr std::array<QStringView, 2> kHosts{u"teams.microsoft.com", u"teams.live.com"};
};

}  // namespace

const MeetingLinkForm& teamsLinkForm() {
    static const TeamsLinkForm form;
    return form;
}

}  // namespace imageimport::links
