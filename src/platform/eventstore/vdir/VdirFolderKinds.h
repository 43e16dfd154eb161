#pragma once

#include <QByteArray>
#include <QString>

namespace platform::vdir {

// The kinds of item a collection's folder is for, as its optional `components` file names them, one a line
// ("VEVENT", "VTODO"). Sync tools write none; a folder without one is for whatever it holds.
struct VdirItemKinds {
    bool events = false;
    bool todos = false;

    bool any() const { return events || todos; }
    bool covers(const VdirItemKinds& other) const { return (events || !other.events) && (todos || !other.todos); }
};

// What a `components` file's text names.
VdirItemKinds kindsNamedBy(const QByteArray& text);
// The kinds the folder's `components` file names; none when it has no such file, or one that cannot be read.
VdirItemKinds declaredKinds(const QString& folder);

// The name of a folder's `components` file.
QString kindsFile(const QString& folder);
// A `components` file's text (empty: there is none) naming these kinds too, every line it had kept.
QByteArray namingKinds(QByteArray text, VdirItemKinds kinds);

// Makes the folder's `components` file name these kinds too, keeping every line it has, or writes one that names
// them. Returns whether the folder's file names them now; false, having written nothing, where something other than
// a plain file has that name or the file names neither kind. Throws WriteError.
bool declareKinds(const QString& folder, VdirItemKinds kinds);

}  // namespace platform::vdir
