/*
 * Reads a regular file through a descriptor into memory, refusing anything else and anything over
 * a byte limit, and turns the outcome into a log message. Both readRegularFile overloads go
 * through readRegularFileAt, which may stat the name first, opens it non-blocking, checks the
 * opened descriptor again with statx, then reads into a growing buffer. Every return is a
 * RegularFileRead whose status tells which step stopped it, with errno kept for the failures.
 */
#include "core/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace core {

namespace {

// Closes the descriptor on every return path; a negative one from a failed openat is left alone.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

struct stat statOf(const struct statx& status) {
    struct stat st {};
    st.st_mode = status.stx_mode;
    st.st_uid = status.stx_uid;
    st.st_gid = status.stx_gid;
    st.st_nlink = status.stx_nlink;
    st.st_ino = status.stx_ino;
    st.st_size = static_cast<off_t>(status.stx_size);
    st.st_blksize = static_cast<blksize_t>(status.stx_blksize);
    st.st_blocks = static_cast<blkcnt_t>(status.stx_blocks);
    st.st_dev = makedev(status.stx_dev_major, status.stx_dev_minor);
    st.st_rdev = makedev(status.stx_rdev_major, status.stx_rdev_minor);
    st.st_atim = {static_cast<time_t>(status.stx_atime.tv_sec), static_cast<long>(status.stx_atime.tv_nsec)};
    st.st_mtim = {static_cast<time_t>(status.stx_mtime.tv_sec), static_cast<long>(status.stx_mtime.tv_nsec)};
    st.st_ctim = {static_cast<time_t>(status.stx_ctime.tv_sec), static_cast<long>(status.stx_ctime.tv_nsec)};
    return st;
}

QString RegularFileRead::problem(qint64 maxBytes) const {
    switch (status) {
        case Status::Ok:
            return {};
        case Status::NotRegular:
            return QStringLiteral("not a regular file");
        case Status::TooLarge:
            // In the largest unit that shows the limit whole: a 64 KiB limit is no "0 MiB".
            if (maxBytes % (1024 * 1024) == 0)
                return QStringLiteral("larger than %1 MiB").arg(maxBytes / (1024 * 1024));
            if (maxBytes % 1024 == 0)
                return QStringLiteral("larger than %1 KiB").arg(maxBytes / 1024);
            return QStringLiteral("larger than %1 bytes").arg(maxBytes);
        case Status::Missing:
        case Status::Failed:
            break;
    }
    // Missing and Failed both report the errno saved when they were set, so ENOENT comes out as
    // the system's text for it.
    return QString::fromLocal8Bit(std::strerror(error));
}

RegularFileRead readRegularFile(const QByteArray& nativePath, qint64 maxBytes, LookFirst look) {
    return readRegularFileAt(AT_FDCWD, nativePath, maxBytes, look);
}

RegularFileRead readRegularFileAt(int folder, const QByteArray& name, qint64 maxBytes, LookFirst look) {
    RegularFileRead result;
    const auto failed = [&result](RegularFileRead::Status status) {
        result.status = status;
        result.error = errno;
        return result;
    };
    // Looked at before opening: opening a device or a FIFO can itself wait or have effects.
    struct stat st {};
    if (look == LookFirst::yes) {
        if (::fstatat(folder, name.constData(), &st, 0) != 0)
            return failed(errno == ENOENT ? RegularFileRead::Status::Missing : RegularFileRead::Status::Failed);
        if (!S_ISREG(st.st_mode)) {
            result.status = RegularFileRead::Status::NotRegular;
            return result;
        }
    }
    // Non-blocking as well, for a file swapped for a FIFO in between.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (look == LookFirst::listedRegular ? O_NOFOLLOW : 0);
    const FdCloser fd{::openat(folder, name.constData(), flags)};
    if (fd.fd < 0)
        return failed(errno == ENOENT ? RegularFileRead::Status::Missing : RegularFileRead::Status::Failed);
    // statx tells the attributes with the status, in the one call.
    struct statx status {};
    // The empty path with AT_EMPTY_PATH describes the descriptor itself, so the checks below apply
    // to the file actually opened, whatever the name points at now.
    if (::statx(fd.fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS, &status) != 0)
        return failed(RegularFileRead::Status::Failed);
    st = statOf(status);
    // Set before the regular-file check, so even a refused result carries it.
    result.locked = (status.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
    if (!S_ISREG(st.st_mode)) {
        result.status = RegularFileRead::Status::NotRegular;
        return result;
    }
    result.info = st;
    // A file already over the limit is refused before a byte is read, with info still set.
    if (st.st_size > maxBytes) {
        result.status = RegularFileRead::Status::TooLarge;
        return result;
    }
    // One byte more than allowed tells a file that grew since fstat from one that did not.
    result.data.resize(static_cast<qsizetype>(st.st_size) + 1);
    qsizetype total = 0;
    while (total < result.data.size()) {
        const ssize_t n = ::read(fd.fd, result.data.data() + total, static_cast<size_t>(result.data.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(RegularFileRead::Status::Failed);
        // End of file; for a file that did not grow, total is then one short of the buffer.
        if (n == 0)
            break;
        total += n;
        // Refused without partial contents, even though its stat size was within the limit.
        if (total > maxBytes) {
            result.data.clear();
            result.status = RegularFileRead::Status::TooLarge;
            return result;
        }
        // A full buffer doubles, capped at one byte past the limit so growth beyond it is still
        // caught: a file that stat reports as 0 bytes but that holds 5 goes through buffers of 1,
        // 2, 4 and 8, then ends on a read of 0.
        if (total == result.data.size() && total <= maxBytes)
            result.data.resize(std::min<qsizetype>(total * 2, maxBytes + 1));
    }
    // Drops the spare byte and any unused doubled room.
    result.data.truncate(total);
    result.status = RegularFileRead::Status::Ok;
    return result;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit) {
    RegularFileRead read = readRegularFile(QFile::encodeName(path), limit);
    // Any status other than Ok, TooLarge included, becomes nullopt, and the reason is lost.
    if (!read.ok())
        return std::nullopt;
    return std::move(read.data);
}

}  // namespace core
