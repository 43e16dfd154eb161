/*
 * Gives gtest PrintTo overloads for Qt strings, string lists, points and rects, so a failed
 * assertion shows text and coordinates.
 */
#pragma once

// Readable gtest failure messages for Qt values.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}
// Size comes first: a 200 by 150 rect at (0, 600) prints as 200x150 at (0, 600).
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << 'x' << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}
