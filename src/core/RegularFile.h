#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <optional>

namespace core {

// What reading a file gave. Anything may sit where a file is expected (a FIFO, a device, a folder, a file far too
// large), so nothing is read from what is not a regular file, and never more than a given size.
struct RegularFileRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };

    Status status = Status::Failed;
    QByteArray data;
    std::optional<struct stat> info;  // of the file opened, once it was opened
    // Of the file opened: immutable or append-only, which no replacing of it gets past.
    bool locked = false;
    int error = 0;  // errno when Failed or Missing

    bool ok() const { return status == Status::Ok; }
    // Why the file could not be read, for the log.
    QString problem(qint64 maxBytes) const;
};

// Whether the file is looked at before it is opened: opening a device can itself wait or have effects. A caller that
// has just found a regular file there need not ask again: whatever took its place since is refused once opened, as
// it would be between a look and the opening anyway. `listedRegular`: a folder's listing named a regular file, not
// a link, and a link found in its place is not followed (the read fails with ELOOP).
enum class LookFirst { yes, alreadyLooked, listedRegular };

// Reads the regular file the system names `nativePath`, at most `maxBytes` of it, without ever waiting on the
// opening (a FIFO has no writer) or the reading.
RegularFileRead readRegularFile(const QByteArray& nativePath, qint64 maxBytes, LookFirst look = LookFirst::yes);
// The same of `name` in the folder open as `folder` (AT_FDCWD: the working folder): the system finds it from there,
// where a full path has it walk every folder above again, for each of a folder's files.
RegularFileRead readRegularFileAt(int folder, const QByteArray& name, qint64 maxBytes, LookFirst look = LookFirst::yes);

// What statx() said, as stat() says it.
struct stat statOf(const struct statx& status);

// The contents of a regular file of at most `limit` bytes; nullopt for anything else, as above, and for a file that
// is missing or unreadable.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit);

}  // namespace core
