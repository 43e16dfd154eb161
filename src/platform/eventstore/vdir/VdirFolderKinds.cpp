#include "platform/eventstore/vdir/VdirFolderKinds.h"

#include "platform/eventstore/vdir/VdirFileSystem.h"
#include "platform/eventstore/vdir/VdirFileWrites.h"

#include <QFileInfo>

namespace platform::vdir {

namespace {

// A list of a few names, as any metadata file of a folder holds.
constexpr qint64 kMaxKindsFileSize = 16 * 1024;

}  // namespace

QString kindsFile(const QString& folder) {
    return folder + QLatin1String("/components");
}

QByteArray namingKinds(QByteArray text, VdirItemKinds kinds) {
    const VdirItemKinds named = kindsNamedBy(text);
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    if (kinds.events && !named.events)
        text += "VEVENT\n";
    if (kinds.todos && !named.todos)
        text += "VTODO\n";
    return text;
}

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
    // A link is another program's, and what it leads to may be anyone's.
    if (QFileInfo(path).isSymLink())
        return false;
    // A second look when another program made the file between the first one and ours.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const RegularFileRead read = readRegularFile(path, kMaxKindsFileSize);
        if (read.status == RegularFileRead::Status::Missing) {
            if (createFile(folder, QStringLiteral("components"), namingKinds({}, kinds)))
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
        replaceFile(path, namingKinds(read.data, kinds));
        return true;
    }
    return false;
}

}  // namespace platform::vdir
