#pragma once

// openbox on the test's own X server: a window manager as a desktop runs one, which puts each window into a frame
// of its own, decides which window gets the keyboard as windows come and go, and answers the requests to activate
// one (_NET_ACTIVE_WINDOW). scripts/install-deps installs it.

#include "AppDriver.h"
#include "EventLoop.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace e2e {

class Openbox {
public:
    Openbox() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // It weighs the X server's times against each other, on the server's clock: a test's shifted wall clock
        // is none of its business.
        environment.remove(QStringLiteral("LD_PRELOAD"));
        environment.remove(QStringLiteral("FAKETIME"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    }
    ~Openbox() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    // Once it manages the screen: it names itself on the root window when it does.
    bool waitUntilManaging(const testsupport::AppDriver& driver) {
        return m_process.waitForStarted(10000) &&
               testsupport::waitUntil([&] { return driver.windowManager() == QStringLiteral("Openbox"); }, 10000);
    }

    // What it wrote, for a failing test to show.
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

private:
    QProcess m_process;
};

}  // namespace e2e
