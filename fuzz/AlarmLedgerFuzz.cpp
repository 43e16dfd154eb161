// The file that keeps which alarms were shown, which any program of the user may have damaged, in either version.
// Beyond not crashing, a text is taken only whole and within its bounds, and what was taken writes back (always in the
// second version) to what reads as the same.

#include "alerts/AlarmLedger.h"

#include <cstdint>
#include <cstdlib>

using alerts::AlarmLedger;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<AlarmLedger::Entries> entries = AlarmLedger::parse(text);
    if (!entries)
        return 0;
    check(entries->items.size() + entries->former.size() <= AlarmLedger::kMostItems);
    const QByteArray written = AlarmLedger::serialize(*entries);
    check(written.size() <= AlarmLedger::kMostFileSize);
    check(AlarmLedger::parse(written) == entries);
    return 0;
}
