#pragma once

#include "EventLoop.h"
#include "IcsTestSupport.h"

#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/ConfigPrivacy.h"
#include "platform/privacy/FakePrivacy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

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

using testsupport::waitUntil;

inline void spin(int milliseconds) { testsupport::spinEventLoop(milliseconds); }

// Files by path without the lines that say when and how often their items were written, which an undo that takes
// times or the repetition back writes anew.
template <typename Files>
Files withoutStamps(Files files) {
    for (auto& text : files) {
        QByteArrayList lines = text.split('\n');
        lines.removeIf([](const QByteArray& line) {
            return line.startsWith("DTSTAMP:") || line.startsWith("LAST-MODIFIED:") || line.startsWith("SEQUENCE:");
        });
        text = lines.join('\n');
    }
    return files;
}

}  // namespace vdirtest
