#pragma once

#include "EventLoop.h"
#include "IcsTestSupport.h"

#include "core/Date.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/ConfigPrivacy.h"
#include "platform/privacy/FakePrivacy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace vdirtest {

// A vdir root in a temporary folder.
class TempVdir {
public:
    TempVdir() { QDir().mkpath(root); }

    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    void write(const QString& relative, const QByteArray& content) const {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            ADD_FAILURE() << "cannot write " << full.toStdString();
    }
    void writeIcs(const QString& relative, const QStringList& lines) const { write(relative, ics(lines)); }
    // As a sync tool writes a file: under a hidden temporary name in its folder, then renamed over the old one.
    void syncWrite(const QString& relative, const QByteArray& content) const {
        const QFileInfo target(path(relative));
        const QString temporary =
            target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".4711.tmp");
        write(QDir(root).relativeFilePath(temporary), content);
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target.filePath()).constData()) !=
            0)
            ADD_FAILURE() << "cannot rename into " << target.filePath().toStdString();
    }

private:
    QTemporaryDir m_dir;

public:
    const QString root = m_dir.path() + QStringLiteral("/calendars");
};

// The files under a root whose names match `names` (every file when empty) with their bytes, by path under it.
inline QMap<QString, QByteArray> filesUnder(const QString& root, const QStringList& names = {}) {
    QMap<QString, QByteArray> all;
    QDirIterator it(root, names, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            all.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return all;
}

inline QMap<QString, QByteArray> icsFilesUnder(const QString& root) { return filesUnder(root, {QStringLiteral("*.ics")}); }

using testsupport::waitUntil;

inline void spin(int milliseconds) { testsupport::spinEventLoop(milliseconds); }

// The properties that say when and how often an item was written.
inline const QByteArray kStampNames[] = {"DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};

// Files by path without the lines that say when and how often their items were written, which an undo writes anew.
template <typename Files>
Files withoutStamps(Files files) {
    for (auto& text : files) {
        QByteArrayList lines = text.split('\n');
        lines.removeIf([](const QByteArray& line) {
            return std::any_of(std::begin(kStampNames), std::end(kStampNames), [&](const QByteArray& name) {
                return line.startsWith(name) && (line.mid(name.size(), 1) == ":" || line.mid(name.size(), 1) == ";");
            });
        });
        text = lines.join('\n');
    }
    return files;
}

// The value DTSTAMP and LAST-MODIFIED take for a change made at `date`.
inline QByteArray stampAt(core::Date date) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(date.secondsSince1970()), QTimeZone::utc())
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

// Whether `actual` holds what `expected` holds but for the stamps of the items an undo wrote anew: each DTSTAMP and
// LAST-MODIFIED line `expected` has not says the undo's own time (within the minute before now), and SEQUENCE may
// differ.
template <typename Files>
::testing::AssertionResult undoneTo(const Files& actual, const Files& expected) {
    const Files bare = withoutStamps(actual);
    const Files expectedBare = withoutStamps(expected);
    if (bare.keys() != expectedBare.keys())
        return ::testing::AssertionFailure() << "other files";
    for (auto path = bare.keyBegin(); path != bare.keyEnd(); ++path)
        if (bare.value(*path) != expectedBare.value(*path))
            return ::testing::AssertionFailure() << path->toStdString() << " differs in more than its stamps:\n"
                                                 << actual.value(*path).toStdString() << "\n===== not =====\n"
                                                 << expected.value(*path).toStdString();
    const QByteArray earliest = stampAt(core::Date::now().addingTimeInterval(-60));
    const QByteArray latest = stampAt(core::Date::now());
    for (auto path = actual.keyBegin(); path != actual.keyEnd(); ++path) {
        const QByteArrayList was = expected.value(*path).split('\n');
        for (QByteArray line : actual.value(*path).split('\n')) {
            if ((!line.startsWith("DTSTAMP") && !line.startsWith("LAST-MODIFIED")) || was.contains(line))
                continue;
            const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
            if (value < earliest || value > latest)
                return ::testing::AssertionFailure() << "a stamp written not of the undo's time: " << line.toStdString()
                                                     << " in " << path->toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult undoneTo(const QByteArray& actual, const QByteArray& expected) {
    return undoneTo(QMap<QString, QByteArray>{{QString(), actual}}, QMap<QString, QByteArray>{{QString(), expected}});
}

}  // namespace vdirtest
