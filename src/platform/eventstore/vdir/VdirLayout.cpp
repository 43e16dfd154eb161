#include "platform/eventstore/vdir/VdirLayout.h"
#include "platform/eventstore/vdir/VdirFileSystem.h"
#include "platform/eventstore/vdir/VdirFolderKinds.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentMap>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace platform::vdir {

QString localSourceTitle() {
    return QStringLiteral("On This Computer");
}

QString escapeIdentifierPart(const QString& part) {
    const auto needsEscaping = [](QChar c) {
        return c == QLatin1Char('%') || c == QLatin1Char('|') || (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF);
    };
    // Every item's identifier is made of its UID, which almost never holds any of these: the text is shared.
    if (std::none_of(part.begin(), part.end(), needsEscaping))
        return part;
    QString result;
    result.reserve(part.size());
    for (QChar c : part) {
        if (c == QLatin1Char('%'))
            result += QLatin1String("%25");
        else if (c == QLatin1Char('|'))
            result += QLatin1String("%7C");
        else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)  // a byte of a name that is not UTF-8
            result += QStringLiteral("%%1").arg(c.unicode() - 0xDC00, 2, 16, QLatin1Char('0')).toUpper();
        else
            result += c;
    }
    return result;
}

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool permits(const QString& path, int accessMode, mode_t ownerBits) {
    const QByteArray native = nativePath(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (::access(native.constData(), accessMode) != 0)
        return false;
    return st.st_uid != ::geteuid() || (st.st_mode & ownerBits) == ownerBits;
}

// Metadata files hold a name, a colour or a few addresses.
constexpr qint64 kMaxMetadataSize = 16 * 1024;

QString readSmallFile(const QString& path) {
    const RegularFileRead read = readRegularFile(path, kMaxMetadataSize);
    return read.ok() ? QString::fromUtf8(read.data).trimmed() : QString();
}

QStringList readAddresses(const QString& path) {
    QStringList addresses;
    for (QString line : readSmallFile(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed().toLower();
        if (line.startsWith(QLatin1String("mailto:")))
            line = line.mid(7);
        if (!line.isEmpty())
            addresses << line;
    }
    return addresses;
}

struct FolderListing {
    bool writable = false;  // whether we may write into the folder
    std::vector<VdirScannedFile> icsFiles;
    QStringList subfolders;  // names
    bool hasMetadata = false;
    // It holds something else (files of other names, links that lead nowhere), or could not be listed: it is not
    // known to be empty.
    bool holdsOther = false;

    // Holds no item, no folder and nothing else but what a collection's metadata is, if that: as a sync tool makes
    // the folder of a collection that the server has just been given (its name and colour come later, if at all).
    bool isEmpty() const { return icsFiles.empty() && subfolders.empty() && !holdsOther; }
    bool isCollection() const { return !icsFiles.empty() || hasMetadata || isEmpty(); }
};

qint64 statusChangeNsOf(const struct stat& st) {
    return static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

struct Entry {
    QByteArray name;
    QString fileName;
    // What the listing says the entry is (DT_REG, DT_DIR, DT_LNK…; DT_UNKNOWN where the file system does not say).
    unsigned char type = DT_UNKNOWN;
    // The file of that name in the scan before, when its answer to whether it may be written may stand.
    const VdirScannedFile* before = nullptr;
    // The scan before listed it, whatever may stand of it.
    bool listedBefore = false;
    struct stat st {};
    bool ok = false;
    bool isLink = false;
    bool writable = false;
    bool looked = true;
};

bool unchangedSince(const VdirScannedFile& before, const struct stat& st) {
    return before.stamp == VdirFileStamp::of(st) && before.mode == st.st_mode &&
           before.statusChangeNs == statusChangeNsOf(st);
}

// What fstatat() tells of the entry, and whether the file is immutable or append-only, which no replacing of it gets
// past: statx() answers both in one call.
bool statEntryFile(int fd, const Entry& entry, int flags, struct stat& st, bool& locked) {
    struct statx status {};
    if (::statx(fd, entry.name.constData(), flags | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS, &status) != 0)
        return false;
    st = core::statOf(status);
    locked = (status.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
    return true;
}

// `fd`: the folder the name is relative to, or AT_FDCWD for a full path.
void statEntry(int fd, Entry& entry) {
    bool locked = false;
    entry.ok = statEntryFile(fd, entry, AT_SYMLINK_NOFOLLOW, entry.st, locked);
    // A link is taken for what it leads to, remembering that it is one.
    entry.isLink = entry.ok && S_ISLNK(entry.st.st_mode);
    if (entry.isLink) {
        entry.ok = statEntryFile(fd, entry, 0, entry.st, locked);
    } else if (entry.ok && S_ISREG(entry.st.st_mode)) {
        entry.writable = entry.before && unchangedSince(*entry.before, entry.st)
                             ? entry.before->writable
                             : mayBeWritten(entry.st, locked, [&] {
                                   return ::faccessat(fd, entry.name.constData(), W_OK, AT_EACCESS) == 0;
                               });
    }
}

VdirScannedFile scannedFile(const QString& name, const Entry& entry) {
    return {.name = name,
            .stamp = VdirFileStamp::of(entry.st),
            .statusChangeNs = statusChangeNsOf(entry.st),
            .mode = static_cast<quint32>(entry.st.st_mode),
            .writable = entry.writable,
            .looked = entry.looked};
}

// Pairs each entry with the file of its name in `before`. Both are in the order of the names' bytes, which the
// decoded names follow except around names that are not UTF-8 or lie beyond the 16-bit range: there a file may go
// unpaired and is asked about again, never paired with another's answer. `keepAnswers`: whether what was found of
// each may stand, or only that it was listed.
void pairWithBefore(std::vector<Entry>& entries, const std::vector<VdirScannedFile>& before, bool keepAnswers) {
    auto next = before.begin();
    for (Entry& entry : entries) {
        while (next != before.end() && next->name < entry.fileName)
            ++next;
        if (next != before.end() && next->name == entry.fileName) {
            entry.listedBefore = true;
            if (keepAnswers)
                entry.before = &*next;
            ++next;
        }
    }
}

// Above this many entries the stat and access calls are spread over threads: on a folder of thousands of items
// they are most of what a rescan costs.
constexpr size_t kParallelStatThreshold = 512;
constexpr size_t kStatChunk = 256;

// `before`: this folder in the scan before, if it was a collection. Its files keep their answers to whether they may
// be written only while it was and is writable: its items are read-only anyway while it is not, and a read-only
// mount, which moves no file's status time, makes it so.
std::atomic<quint64> listings{0};

FolderListing listFolder(const QString& path, const VdirCollectionFolder* before = nullptr,
                         NewFiles newFiles = NewFiles::lookedAt) {
    listings.fetch_add(1, std::memory_order_relaxed);
    FolderListing listing;
    listing.writable = folderIsWritable(path);
    const QByteArray native = nativePath(path);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(native.constData()));
    if (!dir) {
        listing.holdsOther = true;
        return listing;
    }
    const int fd = ::dirfd(dir.get());
    std::vector<Entry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        entries.push_back(Entry{QByteArray(entry->d_name), {}, entry->d_type});
    }
    // Sorted while the names are still bytes: comparing them as QStrings cost more than the listing.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (Entry& entry : entries)
        entry.fileName = decodedPath(entry.name);
    if (before)
        pairWithBefore(entries, before->files, before->writable && listing.writable);
    std::vector<Entry*> toLook;
    toLook.reserve(entries.size());
    for (Entry& entry : entries) {
        if (newFiles == NewFiles::leftToTheReader && !entry.listedBefore && entry.type == DT_REG &&
            isItemFileName(entry.fileName)) {
            entry.ok = true;
            entry.looked = false;
            entry.st.st_mode = S_IFREG;
        } else {
            toLook.push_back(&entry);
        }
    }
    const auto statRange = [fd, &toLook](size_t begin, size_t end) {
        for (size_t i = begin; i < end && i < toLook.size(); ++i)
            statEntry(fd, *toLook[i]);
    };
    if (toLook.size() >= kParallelStatThreshold) {
        std::vector<size_t> chunks;
        for (size_t i = 0; i < toLook.size(); i += kStatChunk)
            chunks.push_back(i);
        QtConcurrent::blockingMap(chunks, [&statRange](size_t begin) { statRange(begin, begin + kStatChunk); });
    } else {
        statRange(0, toLook.size());
    }

    // Kept for as long as the scan: grown step by step, it would leave its earlier copies behind as holes in the heap.
    listing.icsFiles.reserve(entries.size());
    for (const Entry& entry : entries) {
        const QString& fileName = entry.fileName;
        const bool plainFile = entry.ok && S_ISREG(entry.st.st_mode);
        if (entry.ok && S_ISDIR(entry.st.st_mode)) {
            listing.subfolders << fileName;
        } else if (plainFile && isItemFileName(fileName)) {
            listing.icsFiles.push_back(scannedFile(fileName, entry));
        } else if (plainFile && isReadFileName(fileName)) {
            // The owner's addresses alone do not say what the folder is.
            listing.hasMetadata = listing.hasMetadata || fileName != QLatin1String("owner");
        } else {
            listing.holdsOther = true;
        }
    }
    return listing;
}

VdirCollectionFolder makeCollection(const QString& root, const QString& relative, FolderListing listing) {
    VdirCollectionFolder collection;
    collection.path = root + QLatin1Char('/') + relative;
    collection.id = escapeIdentifierPart(relative);
    const QString name = relative.section(QLatin1Char('/'), -1);
    const QString displayName = readSmallFile(collection.path + QLatin1String("/displayname"));
    collection.title = displayName.isEmpty() ? displayedName(name) : displayName;
    const QString color = readSmallFile(collection.path + QLatin1String("/color"));
    if (!color.isEmpty() && color != QLatin1String("None"))
        collection.color = core::Color::fromHex(color);
    collection.writable = listing.writable;
    collection.ownerAddresses = readAddresses(collection.path + QLatin1String("/owner"));
    const VdirItemKinds declared = declaredKinds(collection.path);
    collection.declaresEvents = declared.events;
    collection.declaresTodos = declared.todos;
    collection.files = std::move(listing.icsFiles);
    return collection;
}

}  // namespace

bool folderIsWritable(const QString& path) {
    return permits(path, W_OK | X_OK, S_IWUSR | S_IXUSR);
}

bool folderIsReadable(const QString& path) {
    return permits(path, R_OK | X_OK, S_IRUSR | S_IXUSR);
}

bool isItemFileName(const QString& fileName) {
    return !fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}
bool isReadFileName(const QString& fileName) {
    return isItemFileName(fileName) || fileName == QLatin1String("displayname") || fileName == QLatin1String("color") ||
           fileName == QLatin1String("owner") || fileName == QLatin1String("components");
}

quint64 folderListings() {
    return listings.load(std::memory_order_relaxed);
}

VdirScannedFile scannedFileFrom(const QString& name, const QString& path, const struct stat& st, bool locked) {
    Entry entry;
    entry.st = st;
    entry.writable = mayBeWritten(st, locked, [&] {
        return ::faccessat(AT_FDCWD, nativePath(path).constData(), W_OK, AT_EACCESS) == 0;
    });
    return scannedFile(name, entry);
}

std::optional<VdirScannedFile> scanFile(const QString& path) {
    const QString name = splitPath(path).second;
    Entry entry{nativePath(path), name};
    if (!isItemFileName(name))
        return std::nullopt;
    statEntry(AT_FDCWD, entry);
    if (!entry.ok || !S_ISREG(entry.st.st_mode))
        return std::nullopt;
    return scannedFile(name, entry);
}

VdirScan scanVdir(const QString& root, const VdirScan* before, NewFiles newFiles) {
    const auto collectionBefore = [before](const QString& path) -> const VdirCollectionFolder* {
        if (!before)
            return nullptr;
        const auto it = std::find_if(before->collections.begin(), before->collections.end(),
                                     [&](const VdirCollectionFolder& c) { return c.path == path; });
        return it != before->collections.end() ? &*it : nullptr;
    };
    VdirScan scan;
    struct stat st {};
    scan.rootExists = ::stat(nativePath(root).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    scan.rootReadable = scan.rootExists && folderIsReadable(root);
    if (!scan.rootReadable)
        return scan;
    scan.folders << root;

    const FolderListing top = listFolder(root);
    for (const QString& name : top.subfolders) {
        const QString path = root + QLatin1Char('/') + name;
        FolderListing listing = listFolder(path, collectionBefore(path), newFiles);
        // A folder with items is a collection, and so is an empty one and one with only metadata, unless it holds
        // collections itself, which makes it an account. Of an account's folders, each one with items or metadata
        // is a collection, and each empty one: a sync tool makes them so for the server's new calendars. A folder
        // with metadata of its own whose folders are all empty is a collection with stray folders in it.
        std::vector<std::pair<QString, FolderListing>> children;
        bool childMarked = false;  // holding items or metadata, not only there
        if (listing.icsFiles.empty()) {
            for (const QString& childName : listing.subfolders) {
                const QString childPath = path + QLatin1Char('/') + childName;
                FolderListing child = listFolder(childPath, collectionBefore(childPath), newFiles);
                if (!child.isCollection())
                    continue;
                childMarked = childMarked || !child.icsFiles.empty() || child.hasMetadata;
                children.emplace_back(childName, std::move(child));
            }
        }
        if (!listing.icsFiles.empty() || listing.isEmpty() || (listing.hasMetadata && !childMarked)) {
            VdirCollectionFolder collection = makeCollection(root, name, std::move(listing));
            collection.sourceTitle = localSourceTitle();
            scan.folders << collection.path;
            scan.collections.push_back(std::move(collection));
            continue;
        }
        if (children.empty())
            continue;
        scan.folders << path;
        const QString accountTitle = readSmallFile(path + QLatin1String("/displayname"));
        const QStringList accountOwners = readAddresses(path + QLatin1String("/owner"));
        for (auto& [childName, child] : children) {
            VdirCollectionFolder collection =
                makeCollection(root, name + QLatin1Char('/') + childName, std::move(child));
            collection.sourceTitle = accountTitle.isEmpty() ? displayedName(name) : accountTitle;
            collection.isLocal = false;
            collection.ownerAddresses += accountOwners;
            scan.folders << collection.path;
            scan.collections.push_back(std::move(collection));
        }
    }
    return scan;
}

}  // namespace platform::vdir
