#pragma once

#include "platform/imaging/ImagingMessages.h"

#include <QString>

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace platform::imaging {

// The image reader: a process of our own (orbitday-imaging) that decodes images and
// reads their text. The application itself never maps the image libraries (libheif,
// Poppler, Tesseract and what they pull in), and its memory is its own again once the
// reader has ended; a decoder or an engine that crashes or hangs on a hostile image
// costs only the reader. It is started when an image may come or on its first
// request, and ended when told (it has been idle), when a request it works on is
// stopped, and when it fails. Any thread may ask; requests are answered one at a time.
class ImagingProcess {
public:
    // The executable beside this process's own, as built or installed; when there is
    // none, images cannot be read.
    ImagingProcess();
    // Another executable: tests and benchmarks, which run from folders of their own,
    // name the reader the build made, or readers that crash or hang.
    explicit ImagingProcess(QString program);
    // Ends the reader.
    ~ImagingProcess();
    ImagingProcess(const ImagingProcess&) = delete;
    ImagingProcess& operator=(const ImagingProcess&) = delete;

    // Starts the reader unless it runs, without waiting for it: it makes its engines
    // ready as it starts. False when it cannot be started (said once on stderr).
    bool start();
    // Ends the reader, if it runs; the next request starts another.
    void stop();
    bool isRunning() const;

    // Sends the request and waits for its answer. Nothing when the reader could not be
    // started, ended or answered out of turn before it answered, or a stop was
    // requested through `stop`, which ends it at once; a reader that failed so is
    // ended, and the next request starts another.
    std::optional<Reply> exchange(const Request& request, std::stop_token stop = {});

private:
    class Starter;

    bool startLocked();
    // Ends the reader and reaps it; how it had ended, for the log.
    QString endLocked();
    // After the reader was reaped.
    void forgetLocked();
    // The reader's first words: false when they are not the hello of this build.
    bool greetedLocked(FrameReader& reader);
    QString program() const;

    std::optional<QString> m_program;
    mutable std::mutex m_mutex;
    pid_t m_pid = 0;
    // The reader while a request waits on it, for a stop requested on another thread:
    // that thread only ends the process, and the waiting one reaps it.
    std::atomic<pid_t> m_waitedOn = 0;
    int m_socket = -1;
    bool m_greeted = false;
    bool m_missingSaid = false;
    // Made with the first reader, and kept: every reader is tied to its thread's life.
    std::unique_ptr<Starter> m_starter;
};

}  // namespace platform::imaging
