/*
 * Splits a link into fixed characters and open spans, then answers which character may stand at
 * each position. The constructor only marks which characters are caseless. unformed and matched
 * then add the spans, and m_spanAt records for each character the index of its span in m_spans, or
 * -1. admits and admitsBoth read that map: a fixed character accepts only the link's own, an open
 * one defers to its span's Admits function, which is given the span's text and the offset within
 * it.
 */
#include "imageimport/extraction/links/LinkParts.h"

#include "imageimport/extraction/links/LinkText.h"

namespace imageimport::links {

// These predicates admit a class of characters wherever it stands, ignoring the part's text and
// the position.
bool anyLinkCharacter(QStringView, qsizetype, QChar c) { return isLinkCharacter(c); }
bool digit(QStringView, qsizetype, QChar c) { return isAsciiDigit(c); }
bool smallLetter(QStringView, qsizetype, QChar c) { return c >= u'a' && c <= u'z'; }
bool smallHexDigit(QStringView, qsizetype, QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'f'); }
bool letterOrDigit(QStringView, qsizetype, QChar c) { return isAsciiLetter(c) || isAsciiDigit(c); }
bool hostLabel(QStringView, qsizetype, QChar c) { return (c >= u'a' && c <= u'z') || isAsciiDigit(c) || c == u'-'; }

bool guidText(QStringView, qsizetype at, QChar c) {
    // Offsets count from the part's first character, so the part must begin where the GUID does:
    // hex digits at 0..7, a hyphen at 8, four digits at 9..12, a hyphen at 13, and so on.
    const bool hyphen = at == 8 || at == 13 || at == 18 || at == 23;
    return hyphen ? c == u'-' : smallHexDigit({}, at, c);
}

LinkParts::LinkParts(QString link)
    : m_link(std::move(link)),
      m_spanAt(static_cast<size_t>(m_link.size()), -1),
      m_caseless(static_cast<size_t>(m_link.size()), false) {
    // The scheme and the host are the same in either case, and so are an escape's digits.
    const auto [hostStart, hostLength] = hostSpan(m_link);
    for (qsizetype i = 0; i < hostStart + hostLength; ++i)
        m_caseless[static_cast<size_t>(i)] = true;
    // The bound i + 2 < size keeps both escape digits inside the link, so a '%' among the last two
    // characters marks nothing; escapes inside the host are not looked for.
    for (qsizetype i = hostStart + hostLength; i + 2 < m_link.size(); ++i) {
        if (m_link[i] == u'%') {
            m_caseless[static_cast<size_t>(i + 1)] = true;
            m_caseless[static_cast<size_t>(i + 2)] = true;
        }
    }
}

LinkParts LinkParts::unformed(const QString& link) {
    LinkParts parts(link);
    parts.m_formed = false;
    // Without "://", start is 0 and the whole link becomes one open span; with it, the scheme
    // stays fixed. A link that ends right after "://" gets no span and stays entirely fixed.
    const qsizetype scheme = link.indexOf(u"://");
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    if (start < link.size()) {
        parts.m_spans.push_back({start, link.size() - start, anyLinkCharacter, OpenPart::Kind::name});
        std::fill(parts.m_spanAt.begin() + start, parts.m_spanAt.end(), 0);
    }
    return parts;
}

std::optional<LinkParts> LinkParts::matched(const QString& link, const QRegularExpression& pattern,
                                            std::span<const OpenPart> open) {
    const QRegularExpressionMatch match = pattern.match(link);
    // The match must cover the link from its first character to its last; a match of only part of
    // it is refused.
    if (!match.hasMatch() || match.capturedStart() != 0 || match.capturedLength() != link.size())
        return std::nullopt;
    LinkParts parts(link);
    for (const OpenPart& part : open) {
        const qsizetype start = match.capturedStart(part.group);
        const qsizetype length = match.capturedLength(part.group);
        // A group that took no part in the match has start -1; an empty one is skipped too, and
        // its characters stay fixed.
        if (start < 0 || length <= 0)
            continue;
        // The span's index is its place in m_spans; where groups overlap, the later one overwrites
        // m_spanAt.
        const int span = static_cast<int>(parts.m_spans.size());
        parts.m_spans.push_back({start, length, part.admits, part.kind, part.ofFixedLength});
        std::fill(parts.m_spanAt.begin() + start, parts.m_spanAt.begin() + start + length, span);
    }
    return parts;
}

// `at` must lie in [0, size()); none of these lookups checks bounds.
bool LinkParts::isFixed(qsizetype at) const { return m_spanAt[static_cast<size_t>(at)] < 0; }

bool LinkParts::isRandom(qsizetype at) const {
    const int span = m_spanAt[static_cast<size_t>(at)];
    return span >= 0 && m_spans[static_cast<size_t>(span)].kind == OpenPart::Kind::random;
}

bool LinkParts::isOfFixedLength(qsizetype at) const {
    const int span = m_spanAt[static_cast<size_t>(at)];
    return span >= 0 && m_spans[static_cast<size_t>(span)].ofFixedLength;
}

bool LinkParts::admits(qsizetype at, QChar c) const {
    const int span = m_spanAt[static_cast<size_t>(at)];
    if (span < 0) {
        const QChar own = m_link[at];
        return c == own || (m_caseless[static_cast<size_t>(at)] && c.toLower() == own.toLower());
    }
    const Span& open = m_spans[static_cast<size_t>(span)];
    return open.admits(QStringView(m_link).mid(open.start, open.length), at - open.start, c);
}

// Both positions must lie in the same open span. d is put in first so that c is judged beside it;
// then c is put in and d is judged. Only when both pass does a form that checks its characters
// together (a base64 group) admit the pair.
bool LinkParts::admitsBoth(qsizetype at, QChar c, qsizetype other, QChar d) const {
    const int span = m_spanAt[static_cast<size_t>(at)];
    if (span < 0 || span != m_spanAt[static_cast<size_t>(other)])
        return false;
    const Span& open = m_spans[static_cast<size_t>(span)];
    QString part = m_link.mid(open.start, open.length);
    part[other - open.start] = d;
    if (!open.admits(part, at - open.start, c))
        return false;
    part[at - open.start] = c;
    return open.admits(part, other - open.start, d);
}

}  // namespace imageimport::links
