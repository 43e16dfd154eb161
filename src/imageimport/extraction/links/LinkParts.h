#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace imageimport::links {

// Whether `c` could stand at `at` in an open part of a link whose text, as mended, is
// `part`: most parts admit a class of characters wherever they stand, some (base64 of a
// known text) only what keeps the whole part of its form.
using Admits = bool (*)(QStringView part, qsizetype at, QChar c);

// Open parts of the kinds most links hold.
bool anyLinkCharacter(QStringView part, qsizetype at, QChar c);
bool digit(QStringView part, qsizetype at, QChar c);
bool smallLetter(QStringView part, qsizetype at, QChar c);
bool smallHexDigit(QStringView part, qsizetype at, QChar c);
bool letterOrDigit(QStringView part, qsizetype at, QChar c);
// A host's label: small letters, digits and hyphens.
bool hostLabel(QStringView part, qsizetype at, QChar c);
// A GUID's text, 8-4-4-4-12 small hexadecimal digits: a hyphen where it has one.
bool guidText(QStringView part, qsizetype at, QChar c);

// An open part of a form: the name of its group in the form's pattern, what it admits,
// and whether it is a name of words ("acme", "OrbitStandup"), which the engine reads
// as it reads words, or random letters (an id, a passcode), where nothing but the glyph
// tells an "O" from a "0".
struct OpenPart {
    enum class Kind { random, name };

    QStringView group;
    Admits admits;
    Kind kind = Kind::random;
    // Whether the form fixes how many characters the part holds (a GUID, a Webex
    // meeting's 32 hexadecimal digits), so that it is whole wherever it matched.
    bool ofFixedLength = false;
};

// What a link holds where: each character belongs to a fixed part, which its service
// writes alike in every link of the form ("https://", the host, "/j/", "?pwd="), or to an
// open part, which differs from link to link (an id, a passcode, a site's name).
class LinkParts {
public:
    // A link no form knows: its scheme fixed, all else open to any character a link holds.
    static LinkParts unformed(const QString& link);
    // The parts of `link` as `pattern`, matched against the whole of it, shows them: each
    // named group of `open` an open part, the rest fixed. None where it does not match.
    static std::optional<LinkParts> matched(const QString& link, const QRegularExpression& pattern,
                                            std::span<const OpenPart> open);

    qsizetype size() const { return m_link.size(); }
    bool isFixed(qsizetype at) const;
    // Whether a letter at `at` is the same in either case (the scheme, the host, an
    // escape's digits).
    bool isCaseless(qsizetype at) const { return m_caseless[static_cast<size_t>(at)]; }
    // Whether the letter at `at` is one of random letters, where a glyph's twin ("0" for
    // "O", "l" for "I") is as likely as the glyph read; not in a name, nor in a link no
    // form knows.
    bool isRandom(qsizetype at) const;
    // Whether the character at `at` is one of an open part whose length the form fixes.
    bool isOfFixedLength(qsizetype at) const;
    // Whether a service's form tells the link's parts; a link no form knows is weighed by
    // how surely the engine read it alone.
    bool isFormed() const { return m_formed; }
    // Whether `c` could stand at `at`: in a fixed part only the link's own character (in
    // either case in the scheme, the host and an escape's digits); in an open part what it
    // admits there.
    bool admits(qsizetype at, QChar c) const;
    // Whether `c` at `at` and `d` at `other`, both in place of what the link holds there,
    // could stand together in one open part: a part whose form checks its characters
    // together (base64 of a known text) may admit neither alone and both at once.
    bool admitsBoth(qsizetype at, QChar c, qsizetype other, QChar d) const;

private:
    explicit LinkParts(QString link);

    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        Admits admits = nullptr;
        OpenPart::Kind kind = OpenPart::Kind::random;
        bool ofFixedLength = false;
    };
    QString m_link;
    // Per character, the open span it stands in, or -1 for a fixed one.
    std::vector<int> m_spanAt;
    std::vector<Span> m_spans;
    std::vector<bool> m_caseless;
    bool m_formed = true;
};

}  // namespace imageimport::links
