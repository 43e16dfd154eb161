#include "platform/imaging/ImagingProcess.h"

#include "core/Log.h"
#include "platform/imaging/ImagingChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

using namespace Qt::Literals::StringLiterals;

namespace platform::imaging {
namespace {

constexpr auto kProgramName = "orbitday-imaging"_L1;

// Beside the application first (as built or installed), then where this build put it.
QString foundProgram() {
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + u'/' + kProgramName;
    candidates << QStringLiteral(ORBITDAY_IMAGING_PROGRAM);
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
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
    char* arguments[] = {file.data(), nullptr};
    std::vector<QByteArray> variables = readerEnvironment();
    std::vector<char*> environment;
    for (QByteArray& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, file.constData(), &actions, &attributes, arguments, environment.data());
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
