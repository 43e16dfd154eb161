#pragma once

#include "core/TimeZone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// What a target that reads or writes files starts from, once: the tests' time zone (floating times are read in the
// current one, and this one changes its clocks), an application object, and a folder of its own that HOME and every
// XDG folder point into, so that nothing the app or a library reads or writes lies outside it. The folder is in
// memory where the system has a place for it: writing files is most of what such a run does.
inline const QTemporaryDir& startRunFolder(int* argc, char*** argv) {
    ::setenv("TZ", "Europe/Berlin", 1);
    core::TimeZone::resetCurrent();
    static QCoreApplication app(*argc, *argv);
    static const QTemporaryDir folder(
        (QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/orbitday-fuzz-XXXXXX"));
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::setenv(variable, QFile::encodeName(folder.path()).constData(), 1);
    return folder;
}
