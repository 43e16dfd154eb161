#include "alerts/AlarmLedger.h"

#include "core/Log.h"
#include "core/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace alerts {

namespace {

// The first version kept items under their id in this app; the second under their key, and the first's lines apart.
constexpr QByteArrayView kFirstMagic = "ORBITDAY-ALARMS-SHOWN 1\n";
constexpr QByteArrayView kMagic = "ORBITDAY-ALARMS-SHOWN 2\n";
constexpr QByteArrayView kFormerMark = "by-id ";
static_assert(kFirstMagic.size() == kMagic.size());
// Moments beyond these are no alarm's: a line naming one was not written here.
constexpr double kEarliest = -1e11;
constexpr double kLatest = 1e11;
// The line under this key holds the floor: no item's identifier hashes to it but by a chance of one in 2^64.
constexpr quint64 kFloorKey = 0;

std::optional<quint64> hexNumber(QByteArrayView text) {
    if (text.size() != 16)
        return std::nullopt;
    quint64 value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = (value << 4) | static_cast<quint64>(digit);
    }
    return value;
}

std::optional<qint64> wholeSeconds(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 13)
        return std::nullopt;
    bool negative = text.front() == '-';
    if (negative)
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace

AlarmLedger::AlarmLedger(QString path) : m_path(std::move(path)) {
    if (m_path.isEmpty())
        return;
    const core::RegularFileRead read = core::readRegularFile(QFile::encodeName(m_path), kMostFileSize);
    if (read.status == core::RegularFileRead::Status::Missing)
        return;
    std::optional<Entries> entries;
    if (read.ok())
        entries = parse(read.data);
    if (!entries) {
        core::log(QStringLiteral("the alarms shown before are not known (") + m_path +
                  QStringLiteral(" is damaged): an alarm may be shown again"));
        return;
    }
    m_entries = std::move(*entries);
}

QString AlarmLedger::defaultPath() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/orbitday/alarms-shown");
}

quint64 AlarmLedger::keyOf(QStringView itemID) {
    // FNV-1a over the UTF-16 code units: Qt's own hash differs between processes and machines.
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : itemID) {
        hash ^= c.unicode();
        hash *= 1099511628211ull;
    }
    return hash;
}

std::optional<core::Date> AlarmLedger::lineOf(quint64 key, Former former) const {
    const QHash<quint64, double>& items = m_entries.items;
    if (const auto it = items.constFind(key); it != items.cend())
        return core::Date(it.value());
    // Without a line of its own, the later of the lines that named it before.
    std::optional<double> before;
    const auto take = [&](const QHash<quint64, double>& lines, quint64 named) {
        if (const auto it = lines.constFind(named); it != lines.cend())
            before = std::max(before.value_or(it.value()), it.value());
    };
    if (!m_entries.former.isEmpty() && !former.id.isEmpty())
        take(m_entries.former, keyOf(former.id));
    if (former.series != 0 && former.series != kFloorKey)
        take(items, former.series);
    if (!before)
        return std::nullopt;
    return core::Date(*before);
}

std::optional<core::Date> AlarmLedger::shownUntil(quint64 key, Former former) const {
    if (const std::optional<core::Date> line = lineOf(key, former))
        return line;
    if (const auto floor = m_entries.items.constFind(kFloorKey); floor != m_entries.items.cend())
        return core::Date(floor.value());
    return std::nullopt;
}

bool AlarmLedger::isShown(quint64 key, core::Date alarm, Former former) const {
    const std::optional<core::Date> until = shownUntil(key, former);
    // Whole seconds are kept: an alarm within the second of the one shown is that one.
    return until && std::floor(alarm.secondsSince1970()) <= until->secondsSince1970();
}

void AlarmLedger::markShown(quint64 key, core::Date alarm) {
    const double seconds = std::clamp(std::floor(alarm.secondsSince1970()), kEarliest, kLatest);
    const auto it = m_entries.items.find(key);
    if (it == m_entries.items.end())
        m_entries.items.insert(key, seconds);
    else
        it.value() = std::max(it.value(), seconds);
}

bool AlarmLedger::carryOver(quint64 key, QStringView formerID) {
    if (m_entries.former.isEmpty())
        return false;
    const auto it = m_entries.former.constFind(keyOf(formerID));
    if (it == m_entries.former.cend())
        return false;
    markShown(key, core::Date(it.value()));
    m_entries.former.erase(it);
    return true;
}

bool AlarmLedger::save(const std::function<bool(quint64)>& mayComeAgain) {
    QHash<quint64, double>& items = m_entries.items;
    QHash<quint64, double>& former = m_entries.former;
    if (items.size() + former.size() > kMostItems) {
        // Those that can never come again go first, the oldest first; then, only when they are not enough, the
        // oldest of the others, whose moments the floor then holds so that none of them shows again.
        struct Line {
            bool comesAgain = false;
            double moment = 0;
            quint64 key = 0;
            bool isFormer = false;
            bool operator<(const Line& other) const {
                return std::tie(comesAgain, moment, key, isFormer) <
                       std::tie(other.comesAgain, other.moment, other.key, other.isFormer);
            }
        };
        std::vector<Line> order;
        order.reserve(static_cast<size_t>(items.size() + former.size()));
        std::optional<double> floor;
        for (const bool isFormer : {false, true}) {
            const QHash<quint64, double>& lines = isFormer ? former : items;
            for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
                if (!isFormer && it.key() == kFloorKey)
                    floor = it.value();
                else
                    order.push_back({mayComeAgain && mayComeAgain(it.key()), it.value(), it.key(), isFormer});
            }
        }
        std::sort(order.begin(), order.end());
        size_t dropped = 0;
        const auto kept = [&] { return order.size() - dropped + (floor ? 1 : 0); };
        while (kept() > static_cast<size_t>(kMostItems)) {
            const Line& line = order[dropped++];
            if (line.comesAgain)
                floor = std::max(floor.value_or(line.moment), line.moment);
        }
        Entries entries;
        for (size_t i = dropped; i < order.size(); ++i)
            (order[i].isFormer ? entries.former : entries.items).insert(order[i].key, order[i].moment);
        if (floor)
            entries.items.insert(kFloorKey, *floor);
        m_entries = std::move(entries);
    }
    if (m_path.isEmpty())
        return true;
    const QString folder = QFileInfo(m_path).path();
    // Written as a file of its own: a link in its place is replaced, never written through (to a file elsewhere,
    // or one it would make outside the folder).
    const QByteArray native = QFile::encodeName(m_path);
    struct stat status {};
    if (::lstat(native.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        ::unlink(native.constData());
    QSaveFile file(m_path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)) {
        core::log(QStringLiteral("cannot keep which alarms were shown in ") + m_path + QStringLiteral(": ") +
                  file.errorString());
        return false;
    }
    const QByteArray text = serialize(m_entries);
    if (file.write(text) != text.size() || !file.flush() || !file.commit()) {
        core::log(QStringLiteral("cannot keep which alarms were shown in ") + m_path + QStringLiteral(": ") +
                  file.errorString());
        return false;
    }
    return true;
}

std::optional<AlarmLedger::Entries> AlarmLedger::parse(QByteArrayView text) {
    const bool first = text.startsWith(kFirstMagic);
    if (!(first || text.startsWith(kMagic)) || text.size() > kMostFileSize || !text.endsWith('\n'))
        return std::nullopt;
    Entries entries;
    qsizetype at = kMagic.size();
    while (at < text.size()) {
        const qsizetype end = text.indexOf('\n', at);
        QByteArrayView line = text.sliced(at, end - at);
        at = end + 1;
        const bool marked = !first && line.startsWith(kFormerMark);
        if (marked)
            line = line.sliced(kFormerMark.size());
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            return std::nullopt;
        const std::optional<quint64> key = hexNumber(line.first(space));
        const std::optional<qint64> seconds = wholeSeconds(line.sliced(space + 1));
        // Every line of the first version but its floor names an item by its id in this app.
        const bool former = marked || (first && key != kFloorKey);
        QHash<quint64, double>& lines = former ? entries.former : entries.items;
        if (!key || !seconds || *seconds < kEarliest || *seconds > kLatest || (marked && *key == kFloorKey) ||
            lines.contains(*key) || entries.items.size() + entries.former.size() >= kMostItems)
            return std::nullopt;
        lines.insert(*key, static_cast<double>(*seconds));
    }
    return entries;
}

QByteArray AlarmLedger::serialize(const Entries& entries) {
    // Sorted, so that the same ledger is the same file.
    const auto sorted = [](const QHash<quint64, double>& lines) {
        std::vector<std::pair<quint64, double>> result;
        result.reserve(static_cast<size_t>(lines.size()));
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            result.emplace_back(it.key(), it.value());
        std::sort(result.begin(), result.end());
        return result;
    };
    QByteArray text(kMagic.data(), kMagic.size());
    text.reserve(text.size() + (entries.items.size() + entries.former.size()) * 38);
    for (const bool former : {false, true}) {
        for (const auto& [key, seconds] : sorted(former ? entries.former : entries.items)) {
            if (former)
                text += kFormerMark.toByteArray();
            text += QByteArray::number(key, 16).rightJustified(16, '0');
            text += ' ';
            text += QByteArray::number(static_cast<qint64>(seconds));
            text += '\n';
        }
    }
    return text;
}

}  // namespace alerts
