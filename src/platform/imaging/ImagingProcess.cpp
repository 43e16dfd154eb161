#include "platform/imaging/ImagingProcess.h"

#include "core/Log.h"
#include "platform/imaging/ImagingChannel.h"

#include <QFile>
#include <QFileInfo>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

using namespace Qt::Literals::StringLiterals;

namespace platform::imaging {
namespace {

constexpr auto kProgramName = "orbitday-imaging"_L1;

// Beside the executable this process runs, and nowhere else: a copy of the
// application without its reader reads no images rather than run a program another
// build or another user left at some path.
QString foundProgram() {
    const QString executable = QFile::symLinkTarget(u"/proc/self/exe"_s);
    if (executable.isEmpty())
        return {};
    const QString candidate = QFileInfo(executable).absolutePath() + u'/' + kProgramName;
    const QFileInfo info(candidate);
    return info.isFile() && info.isExecutable() ? candidate : QString();
}

// The application's environment, with OpenMP kept to one thread: its spinning threads
// make engines that read side by side far slower, and its runtime reads the limit once,
// as it loads.
std::vector<QByteArray> readerEnvironment() {
    static constexpr QByteArrayView kLimit = "OMP_THREAD_LIMIT=";
    std::vector<QByteArray> variables;
    for (char** variable = environ; variable && *variable; ++variable) {
        if (!QByteArrayView(*variable).startsWith(kLimit))
            variables.emplace_back(*variable);
    }
    variables.push_back(kLimit.toByteArray() + '1');
    return variables;
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString describe(int status) {
    if (WIFSIGNALED(status))
        return u"ended by signal %1"_s.arg(WTERMSIG(status));
    return u"exited with status %1"_s.arg(WEXITSTATUS(status));
}

// Whether `reply` is what `request` is answered with.
bool answers(const Reply& reply, const Request& request) {
    return std::holds_alternative<DecodeRequest>(request) ? std::holds_alternative<Decoded>(reply)
                                                          : std::holds_alternative<Recognized>(reply);
}

pid_t waitFor(pid_t pid, int* status, int options) {
    pid_t done = -1;
    do {
        done = ::waitpid(pid, status, options);
    } while (done < 0 && errno == EINTR);
    return done;
}

}  // namespace

// The kernel sends a child its parent-death signal when the thread that started it
// ends, not the process: a reader started from a pool's worker would be killed when
// that worker idled out. Readers are started here, on a thread that lives as long as
// the ImagingProcess.
class ImagingProcess::Starter {
public:
    Starter() : m_thread([this](std::stop_token stop) { serve(stop); }) {}

    // Runs `job` on the starting thread and returns once it has run.
    void run(const std::function<void()>& job) {
        std::unique_lock lock(m_mutex);
        m_job = &job;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_job == nullptr; });
    }

private:
    void serve(std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        while (m_changed.wait(lock, stop, [this] { return m_job != nullptr; })) {
            (*m_job)();
            m_job = nullptr;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    const std::function<void()>* m_job = nullptr;
    std::jthread m_thread;
};

ImagingProcess::ImagingProcess() = default;

ImagingProcess::ImagingProcess(QString program) : m_program(std::move(program)) {}

ImagingProcess::~ImagingProcess() {
    stop();
}

QString ImagingProcess::program() const {
    return m_program ? *m_program : foundProgram();
}

bool ImagingProcess::start() {
    std::lock_guard lock(m_mutex);
    return m_pid != 0 || startLocked();
}

void ImagingProcess::stop() {
    std::lock_guard lock(m_mutex);
    endLocked();
}

bool ImagingProcess::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_pid != 0;
}

bool ImagingProcess::startLocked() {
    const QString path = program();
    if (path.isEmpty()) {
        if (!std::exchange(m_missingSaid, true))
            core::log(u"images cannot be read: %1 is missing"_s.arg(kProgramName));
        return false;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        core::log(u"the image reader could not be started: "_s + errorText(errno));
        return false;
    }
    // The socket is the reader's standard input; what its libraries print goes to our
    // standard error, never into the socket; nothing else of ours is handed down.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Signals as a new process has them, whatever this thread blocks or ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    QByteArray file = QFile::encodeName(path);
    // Whose child it must be: the reader ends at once if it finds another parent.
    QByteArray parent = "--parent=" + QByteArray::number(::getpid());
    char* arguments[] = {file.data(), parent.data(), nullptr};
    std::vector<QByteArray> variables = readerEnvironment();
    std::vector<char*> environment;
    for (QByteArray& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    pid_t pid = 0;
    int spawned = 0;
    const std::function<void()> spawn = [&] {
        spawned = ::posix_spawn(&pid, file.constData(), &actions, &attributes, arguments, environment.data());
    };
    if (!m_starter) {
        try {
            m_starter = std::make_unique<Starter>();
        } catch (const std::system_error&) {
            // No thread to be had: started from this one, the reader may end with it.
        }
    }
    if (m_starter)
        m_starter->run(spawn);
    else
        spawn();
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        core::log(u"the image reader %1 could not be started: "_s.arg(path) + errorText(spawned));
        return false;
    }
    m_pid = pid;
    m_socket = ends[0];
    m_greeted = false;
    return true;
}

QString ImagingProcess::endLocked() {
    if (m_pid == 0)
        return {};
    // A reader that ended on its own keeps the status it ended with; one still running
    // ends by this signal.
    ::kill(m_pid, SIGKILL);
    int status = 0;
    waitFor(m_pid, &status, 0);
    forgetLocked();
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? u"it stopped answering"_s : describe(status);
}

void ImagingProcess::forgetLocked() {
    ::close(m_socket);
    m_pid = 0;
    m_socket = -1;
    m_greeted = false;
}

bool ImagingProcess::greetedLocked(FrameReader& reader) {
    if (m_greeted)
        return true;
    std::optional<QByteArray> body = receiveFrame(m_socket, reader);
    const std::optional<Reply> hello = body ? decodeReply(std::move(*body)) : std::nullopt;
    if (!hello)
        return false;
    const auto* greeting = std::get_if<Hello>(&*hello);
    if (!greeting || greeting->version != kProtocolVersion) {
        core::log(u"the image reader %1 is of another build"_s.arg(program()));
        return false;
    }
    m_greeted = true;
    return true;
}

std::optional<Reply> ImagingProcess::exchange(const Request& request, std::stop_token stop) {
    const std::optional<Frame> frame = encode(request);
    if (!frame)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    // A reader that ended while idle (the system ran short of memory, say) is replaced
    // rather than asked.
    if (m_pid != 0 && waitFor(m_pid, nullptr, WNOHANG) == m_pid)
        forgetLocked();
    if (stop.stop_requested() || (m_pid == 0 && !startLocked()))
        return std::nullopt;

    std::optional<Reply> reply;
    {
        m_waitedOn = m_pid;
        // Runs on the thread that asks for the stop: it only ends the process, whose
        // closed socket then ends the wait below.
        const std::stop_callback onStop(stop, [this] {
            if (const pid_t pid = m_waitedOn.load())
                ::kill(pid, SIGKILL);
        });
        FrameReader reader;
        if (sendFrame(m_socket, *frame) && greetedLocked(reader)) {
            if (std::optional<QByteArray> body = receiveFrame(m_socket, reader))
                reply = decodeReply(std::move(*body));
        }
        m_waitedOn = 0;
    }
    // A stop may have ended the reader even after it answered.
    if (stop.stop_requested()) {
        endLocked();
        return std::nullopt;
    }
    if (!reply || !answers(*reply, request)) {
        core::log(u"the image reader gave no answer: "_s + endLocked());
        return std::nullopt;
    }
    return reply;
}

}  // namespace platform::imaging
