#include "platform/eventstore/vdir/VdirFolderKinds.h"

#include "platform/eventstore/vdir/VdirFileSystem.h"
#include "platform/eventstore/vdir/VdirFileWrites.h"

namespace platform::vdir {

namespace {

// A list of a few names, as any metadata file of a folder holds.
constexpr qint64 kMaxKindsFileSize = 16 * 1024;

QString kindsFile(const QString& folder) {
    return folder + QLatin1String("/components");
}

}  // namespace

VdirItemKinds kindsNamedBy(const QByteArray& text) {
    const QByteArray upper = text.toUpper();
    return {upper.contains("VEVENT"), upper.contains("VTODO")};
}

VdirItemKinds declaredKinds(const QString& folder) {
    const RegularFileRead read = readRegularFile(kindsFile(folder), kMaxKindsFileSize);
    return read.ok() ? kindsNamedBy(read.data) : VdirItemKinds{};
}

bool declareKinds(const QString& folder, VdirItemKinds kinds) {
    const QString path = kindsFile(folder);
    // A second look when another program made the file between the first one and ours.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const RegularFileRead read = readRegularFile(path, kMaxKindsFileSize);
        if (read.status == RegularFileRead::Status::Missing) {
            QByteArray text;
            if (kinds.events)
                text += "VEVENT\n";
            if (kinds.todos)
                text += "VTODO\n";
            if (createFile(folder, QStringLiteral("components"), text))
                return true;
            continue;
        }
        if (!read.ok())
            return false;
        // One that names neither kind says something of the folder we cannot read: it stays as it is.
        const VdirItemKinds named = kindsNamedBy(read.data);
        if (!named.any())
            return false;
        if (named.covers(kinds))
            return true;
        QByteArray text = read.data;
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
        if (kinds.events && !named.events)
            text += "VEVENT\n";
        if (kinds.todos && !named.todos)
            text += "VTODO\n";
        replaceFile(path, text);
        return true;
    }
    return false;
}

}  // namespace platform::vdir
