#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>

#include <libical/ical.h>

#include <vector>

namespace platform::vdir {

// One content line of a text: unfolded, and as the text has it.
struct ContentLine;

// A file's text as libical is to read it, with every property line marked with where it stood in the file, and
// what libical writes for each of those lines unchanged. Written back, a line that no edit touched is the file's
// own, byte for byte: libical splits list values ("CATEGORIES:Work,Fun" into two lines, which other programs read
// as neither), respells numbers ("52.52" as "52.520000"), drops default parameters (VALUE=DATE-TIME), the "\,"
// escapes of X- and list values (in a copy of a component, it escapes every comma of them), lines without a value
// and the properties it does not know, and refolds every line. Only the lines changed or added are written as libical
// writes them, ended as the file ends its own; a byte order mark stays in front.
class IcsKeptLines {
public:
    // `original`: the text of the file (or of the item cut out of it) that the tree is to be read from.
    explicit IcsKeptLines(const QByteArray& original = {});

    // What libical is to parse: `original` with each property line marked.
    const QByteArray& marked() const { return m_marked; }
    // Takes note of what libical writes of each line, given the tree parsed from marked() before any edit.
    void noteUnchanged(icalcomponent* root);
    // After noteUnchanged(): libical dropped a line that says something (a value it could not read, a line that is
    // no property): the tree written back would lack it.
    bool losesLines() const { return m_losesLines; }
    // The tree (parsed from marked(), or made of copies of its components) as text, free of the marks.
    QByteArray write(icalcomponent* root) const;
    // The tree parsed from marked() as the file it was read from: with what the file holds before its calendar
    // begins and after it ends, byte for byte. libical passes over such bytes, and no component owns them.
    QByteArray writeFile(icalcomponent* root) const;

private:
    // A component of the file: its BEGIN and END lines (unfolded), and where the component around it begins (-1:
    // none).
    struct Component {
        QByteArray begin;
        QByteArray end;
        qsizetype parent = -1;
    };

    QByteArray body(icalcomponent* root) const;
    // For each line written that begins a component: the line of the file that began the one it stands for, the
    // component its first line of the file's stood in (or, holding only components, the one around the first of
    // them that stands for one), else -1.
    std::vector<qsizetype> componentOrigins(const QList<ContentLine>& lines) const;
    QByteArray newLine(const QByteArray& logical) const;
    // What libical writes of the line in a copy of its component, made when first asked.
    const QByteArray& copiedForm(qsizetype line) const;

    std::vector<QByteArray> m_physical;  // by line number: the line as the file has it, folds and line break included
    QHash<qsizetype, QByteArray> m_unchanged;  // by line number: libical's lines for it, each ended by '\n'
    QByteArray m_marked;
    std::vector<qsizetype> m_markedLines;                        // the numbers of the lines marked, ascending
    std::vector<std::pair<qsizetype, qsizetype>> m_markedSpans;  // of each, where it stands in m_marked and its size
    std::vector<qsizetype> m_componentOf;       // by line number: where the innermost component holding it begins
    QHash<qsizetype, Component> m_components;   // by the line each begins on
    QHash<qsizetype, QByteArray> m_emptyNames;  // of them, those without a value: their names, upper-cased
    mutable QHash<qsizetype, QByteArray> m_copied;
    QByteArray m_beforeCalendar;  // the file's bytes before its BEGIN:VCALENDAR line
    QByteArray m_afterCalendar;   // and after the END line that closes it
    QByteArray m_lineBreak = "\r\n";  // as the file ends its lines: CR LF, LF alone or CR alone
    bool m_byteOrderMark = false;     // the file begins with one
    bool m_losesLines = false;
};

// The text libical writes of part of a tree parsed from IcsKeptLines::marked(), without the marks: what the part
// says, whichever lines of a file it came from.
QByteArray withoutLineMarks(const QByteArray& written);

// Where the name of a content line ends: at its first ";" or ":", else at its end.
qsizetype propertyNameEnd(QByteArrayView line);

// Index of the colon that ends the parameters of an unfolded content line (quoted parameter values may themselves
// hold colons); -1 when there is none.
qsizetype valueStart(QByteArrayView line);

// Folds one unfolded content line at 75 octets without splitting a UTF-8
// sequence, as RFC 5545 asks. `line` carries no line break; the result ends
// with CRLF.
QByteArray foldContentLine(const QByteArray& line);

}  // namespace platform::vdir
