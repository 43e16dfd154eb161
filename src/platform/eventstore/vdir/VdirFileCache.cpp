#include "platform/eventstore/vdir/VdirFileCache.h"

#include "core/Log.h"
#include "platform/eventstore/vdir/IcsFileParser.h"

#include <QtConcurrent/QtConcurrentMap>

#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace platform::vdir {

namespace {

// Below this many files the thread hand-off costs more than it saves.
constexpr qsizetype kParallelThreshold = 16;

std::shared_ptr<const IcsFile> failure(const QString& problem) {
    auto file = std::make_shared<IcsFile>();
    file->problem = problem;
    return file;
}

// A folder held open while its files are read (-1 when it could not be opened: its files are read by their paths).
struct FolderHandle {
    explicit FolderHandle(const QString& path)
        : fd(::open(nativePath(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    FolderHandle(FolderHandle&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FolderHandle& operator=(FolderHandle&&) = delete;
    ~FolderHandle() {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// Says once, when a file turns up unusable, why it is left out.
void sayIfSkipped(const QString& path, const VdirCachedFile& loaded, bool sameAsBefore) {
    if (!loaded.content->problem.isEmpty() && !sameAsBefore)
        core::log(QStringLiteral("skipped %1: %2").arg(path, loaded.content->problem));
}

// The parse of `write.written` from `base`, the parse of the file the item was cut out of: the other items' components
// are copied, the item's parsed from its own text, in the place of its first. Null when the item's text cannot be
// read alone.
std::shared_ptr<const IcsFile> withItemReplaced(const IcsFile& base, const VdirItemWrite& write,
                                                IcsZoneResolver& zones) {
    IcsFile item;
    if (write.itemText) {
        item = IcsFileParser(zones).parse(*write.itemText);
        if (!item.problem.isEmpty())
            return nullptr;
    }
    auto file = std::make_shared<IcsFile>();
    file->hasErrors = base.hasErrors || item.hasErrors;
    file->components.reserve(base.components.size() + item.components.size());
    bool found = false;
    for (const IcsComponent& component : base.components) {
        if (component.uid() != write.uid) {
            file->components.push_back(component.copy());
            continue;
        }
        if (!found)
            std::move(item.components.begin(), item.components.end(), std::back_inserter(file->components));
        found = true;
    }
    if (!found)
        return nullptr;
    return file;
}

}  // namespace

VdirFileCache::VdirFileCache(IcsZoneResolver& zones) : m_zones(zones) {
    prepareLibical();
}

VdirCachedFile VdirFileCache::load(const QString& path, IcsZoneResolver& zones, const VdirCachedFile* previous,
                                   const VdirItemWrite* write, bool* tookOver) {
    // The scan has just looked at it: no second look before the opening, for each of a sync's thousands of files.
    return loadRead(readRegularFile(path, kMaxItemFileSize, core::LookFirst::alreadyLooked), zones, previous, write,
                    tookOver);
}

std::optional<VdirCachedFile> VdirFileCache::loadListed(int folder, const QString& path, VdirScannedFile& scanned,
                                                        IcsZoneResolver& zones, const VdirCachedFile* previous) {
    const RegularFileRead read =
        folder >= 0 ? readRegularFileAt(folder, scanned.name, kMaxItemFileSize, core::LookFirst::listedRegular)
                    : readRegularFile(path, kMaxItemFileSize, core::LookFirst::listedRegular);
    if (read.info && S_ISREG(read.info->st_mode)) {
        scanned = scannedFileFrom(scanned.name, path, *read.info, read.locked);
        return loadRead(read, zones, previous, nullptr, nullptr);
    }
    // Gone since the listing, a link or something else put in its place, or not to be opened: as a look finds it.
    const std::optional<VdirScannedFile> looked = scanFile(path);
    if (!looked)
        return std::nullopt;
    const QString name = scanned.name;
    scanned = *looked;
    scanned.name = name;
    return load(path, zones, previous);
}

VdirCachedFile VdirFileCache::loadRead(const RegularFileRead& read, IcsZoneResolver& zones,
                                       const VdirCachedFile* previous, const VdirItemWrite* write, bool* tookOver) {
    VdirCachedFile result;
    result.stamp = read.stamp;
    if (!read.ok()) {
        const QString problem = read.problem(kMaxItemFileSize);
        if (previous && previous->content && previous->stamp == result.stamp && previous->content->problem == problem)
            return *previous;
        result.content = failure(problem);
        return result;
    }
    result.digest = digestOf(read.data);
    if (previous && previous->content && previous->stamp == result.stamp && previous->digest == result.digest)
        return *previous;
    if (write && previous && previous->content && previous->content->problem.isEmpty() &&
        previous->digest == write->baseDigest && read.data == write->written) {
        result.content = withItemReplaced(*previous->content, *write, zones);
        if (tookOver)
            *tookOver = result.content != nullptr;
        if (result.content)
            return result;
    }
    if (read.data.contains('\0')) {
        // libical would stop at the first NUL and read whatever came before as if it were the whole file.
        result.content = failure(QStringLiteral("contains binary data"));
        return result;
    }
    const IcsFileParser parser(zones);
    result.content = std::make_shared<IcsFile>(parser.parse(read.data));
    return result;
}

bool VdirFileCache::update(VdirScan& scan) {
    // A full read finds out for itself.
    m_expected.clear();
    m_onlyChanged.clear();
    if (!m_allStale && matches(scan))
        return false;
    QHash<QString, Folder> next;
    next.reserve(static_cast<qsizetype>(scan.collections.size()));
    struct Job {
        QString folder;
        QString name;
        const VdirCachedFile* previous = nullptr;  // in m_folders, which stays as it is until all are read
        // The scan's record of a file it left to this read, which fills it in; null for one it looked at.
        VdirScannedFile* listed = nullptr;
        int folderFd = -1;
        std::optional<VdirCachedFile> loaded;
    };
    std::vector<Job> toRead;
    // The folders of files left to this read, open while they are read: each file is found from there.
    std::vector<FolderHandle> folders;
    folders.reserve(scan.collections.size());
    for (VdirCollectionFolder& collection : scan.collections) {
        const auto held = m_folders.constFind(collection.path);
        int folderFd = -1;
        Folder files;
        files.reserve(static_cast<qsizetype>(collection.files.size()));
        for (VdirScannedFile& scanned : collection.files) {
            const VdirCachedFile* known = nullptr;
            if (held != m_folders.constEnd()) {
                if (const auto it = held->constFind(scanned.name); it != held->constEnd()) {
                    scanned.name = it.key();
                    known = &*it;
                }
            }
            if (known && scanned.looked && known->stamp == scanned.stamp && !m_allStale) {
                files.insert(scanned.name, *known);
                continue;
            }
            if (!scanned.looked && folderFd < 0)
                folderFd = folders.emplace_back(collection.path).fd;
            toRead.push_back({collection.path, scanned.name, known, scanned.looked ? nullptr : &scanned,
                              scanned.looked ? -1 : folderFd, {}});
        }
        next.insert(collection.path, std::move(files));
    }
    auto read = [this](Job& job) {
        const QString path = job.folder + QLatin1Char('/') + job.name;
        job.loaded = job.listed ? loadListed(job.folderFd, path, *job.listed, m_zones, job.previous)
                                : load(path, m_zones, job.previous);
    };
    if (static_cast<qsizetype>(toRead.size()) >= kParallelThreshold)
        QtConcurrent::blockingMap(toRead, read);
    else
        std::for_each(toRead.begin(), toRead.end(), read);

    bool changed = false;
    bool gone = false;
    for (Job& job : toRead) {
        if (!job.loaded) {
            gone = true;
            continue;
        }
        const bool same = job.previous && job.previous->content == job.loaded->content;
        changed = changed || !same;
        sayIfSkipped(job.folder + QLatin1Char('/') + job.name, *job.loaded, same);
        next[job.folder].insert(job.name, std::move(*job.loaded));
    }
    // Files the listing named that were gone by their read are no more in the scan than in the cache.
    if (gone) {
        for (VdirCollectionFolder& collection : scan.collections)
            std::erase_if(collection.files, [](const VdirScannedFile& file) { return !file.looked; });
    }
    const qsizetype heldBefore = size();
    m_allStale = false;
    m_folders = std::move(next);
    return changed || size() != heldBefore;
}

bool VdirFileCache::matches(VdirScan& scan) const {
    qsizetype count = 0;
    bool same = true;
    for (VdirCollectionFolder& collection : scan.collections) {
        const auto held = m_folders.constFind(collection.path);
        for (VdirScannedFile& scanned : collection.files) {
            const auto known = held == m_folders.constEnd() ? Folder::const_iterator() : held->constFind(scanned.name);
            if (held == m_folders.constEnd() || known == held->constEnd()) {
                same = false;
                continue;
            }
            // Every rescan spells each name anew; the text the cache and the items already hold stands in for it,
            // so that a name is held once however often the folder is scanned.
            scanned.name = known.key();
            same = same && scanned.looked && known->stamp == scanned.stamp;
            ++count;
        }
    }
    return same && count == size();
}

void VdirFileCache::expectWrite(const QString& path, VdirItemWrite write) {
    m_expected.insert(path, std::move(write));
}

bool VdirFileCache::refresh(const QString& path, bool exists) {
    const std::optional<VdirItemWrite> write =
        m_expected.contains(path) ? std::optional(m_expected.take(path)) : std::nullopt;
    m_onlyChanged.remove(path);
    const auto [folder, name] = splitPath(path);
    auto held = m_folders.find(folder);
    if (!exists) {
        return held != m_folders.end() && held->remove(name);
    }
    if (held == m_folders.end())
        held = m_folders.insert(folder, {});
    const auto known = held->find(name);
    if (known == held->end()) {
        VdirCachedFile loaded = load(path, m_zones);
        sayIfSkipped(path, loaded, false);
        held->insert(name, std::move(loaded));
        return true;
    }
    bool tookOver = false;
    VdirCachedFile loaded = load(path, m_zones, &*known, write ? &*write : nullptr, &tookOver);
    const bool same = known->content == loaded.content;
    // Whether the file lost data when it was read makes every item of it read-only or not.
    if (tookOver && loaded.content->hasErrors == known->content->hasErrors)
        m_onlyChanged.insert(path, write->uid);
    sayIfSkipped(path, loaded, same);
    *known = std::move(loaded);
    return !same;
}

const VdirCachedFile* VdirFileCache::file(const QString& folder, const QString& name) const {
    const auto held = m_folders.constFind(folder);
    if (held == m_folders.constEnd())
        return nullptr;
    const auto it = held->constFind(name);
    return it == held->constEnd() ? nullptr : &*it;
}

const QHash<QString, VdirCachedFile>* VdirFileCache::folder(const QString& folder) const {
    const auto held = m_folders.constFind(folder);
    return held == m_folders.constEnd() ? nullptr : &*held;
}

const VdirCachedFile* VdirFileCache::file(const QString& path) const {
    const auto [folder, name] = splitPath(path);
    return file(folder, name);
}

void VdirFileCache::invalidate(const QString& path) {
    const auto [folder, name] = splitPath(path);
    if (const auto held = m_folders.find(folder); held != m_folders.end())
        held->remove(name);
}

void VdirFileCache::clear() {
    m_folders.clear();
}

qsizetype VdirFileCache::size() const {
    qsizetype count = 0;
    for (const Folder& files : m_folders)
        count += files.size();
    return count;
}

}  // namespace platform::vdir
