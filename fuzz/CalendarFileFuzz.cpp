// One .ics file in a calendar folder, read the way the app reads it: parsed,
// grouped into items, each series expanded over a window of weeks and mapped to
// events, each item mapped to an event or a reminder of its own.
//
// Input: the bytes of the file.

#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/FakePrivacy.h"

#include "RunFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Folder {
    platform::FakePrivacy privacy;
    std::unique_ptr<platform::vdir::VdirEventStore> store;
    QString item;
};

Folder* folder = nullptr;

core::Date utc(int y, int mo, int d) {
    return core::Date::fromQDateTime(QDateTime(QDate(y, mo, d), QTime(0, 0), QTimeZone::utc()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const QString root = startRunFolder(argc, argv).path() + QStringLiteral("/calendars");
    folder = new Folder;
    QDir().mkpath(root + QStringLiteral("/personal"));
    folder->item = root + QStringLiteral("/personal/item.ics");
    folder->store = std::make_unique<platform::vdir::VdirEventStore>(folder->privacy, root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFile file(folder->item);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    auto& store = *folder->store;
    store.catalog().clear();
    store.reloadNow();

    // Three weeks of June 2024 (a shorter window than the popover's, so that long
    // series cost fewer runs), and a few of its events looked up one by one, as the
    // editor does: each lookup expands the series again.
    const auto events = store.events(utc(2024, 6, 3), utc(2024, 6, 24), std::nullopt);
    for (size_t i = 0; i < events.size() && i < 4; ++i) {
        if (events[i].occurrenceDate)
            store.event(events[i].eventIdentifier, *events[i].occurrenceDate);
    }
    for (const auto& item : store.catalog().items())
        store.calendarItem(store.catalog().identifier(item));
    return 0;
}
