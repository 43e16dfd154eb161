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

constexpr QByteArrayView kMagic = "ORBITDAY-ALARMS-SHOWN 1\n";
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
    std::optional<QHash<quint64, double>> entries;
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

std::optional<core::Date> AlarmLedger::shownUntil(quint64 key) const {
    auto it = m_entries.constFind(key);
    if (it == m_entries.cend())
        it = m_entries.constFind(kFloorKey);
    if (it == m_entries.cend())
        return std::nullopt;
    return core::Date(it.value());
}

bool AlarmLedger::isShown(quint64 key, core::Date alarm) const {
    const std::optional<core::Date> until = shownUntil(key);
    // Whole seconds are kept: an alarm within the second of the one shown is that one.
    return until && std::floor(alarm.secondsSince1970()) <= until->secondsSince1970();
}

void AlarmLedger::markShown(quint64 key, core::Date alarm) {
    const double seconds = std::clamp(std::floor(alarm.secondsSince1970()), kEarliest, kLatest);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        m_entries.insert(key, seconds);
    else
        it.value() = std::max(it.value(), seconds);
}

bool AlarmLedger::save(const std::function<bool(quint64)>& mayComeAgain) {
    if (m_entries.size() > kMostItems) {
        // Those that can never come again go first, the oldest first; then, only when they are not enough, the
        // oldest of the others, whose moments the floor then holds so that none of them shows again.
        std::vector<std::tuple<bool, double, quint64>> order;
        order.reserve(static_cast<size_t>(m_entries.size()));
        std::optional<double> floor;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            if (it.key() == kFloorKey)
                floor = it.value();
            else
                order.emplace_back(mayComeAgain && mayComeAgain(it.key()), it.value(), it.key());
        }
        std::sort(order.begin(), order.end());
        size_t dropped = 0;
        const auto kept = [&] { return order.size() - dropped + (floor ? 1 : 0); };
        while (kept() > static_cast<size_t>(kMostItems)) {
            const auto& [comesAgain, moment, key] = order[dropped++];
            if (comesAgain)
                floor = std::max(floor.value_or(moment), moment);
        }
        QHash<quint64, double> entries;
        entries.reserve(static_cast<qsizetype>(kept()));
        for (size_t i = dropped; i < order.size(); ++i)
            entries.insert(std::get<2>(order[i]), std::get<1>(order[i]));
        if (floor)
            entries.insert(kFloorKey, *floor);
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

std::optional<QHash<quint64, double>> AlarmLedger::parse(QByteArrayView text) {
    if (!text.startsWith(kMagic) || text.size() > kMostFileSize || !text.endsWith('\n'))
        return std::nullopt;
    QHash<quint64, double> entries;
    qsizetype at = kMagic.size();
    while (at < text.size()) {
        const qsizetype end = text.indexOf('\n', at);
        const QByteArrayView line = text.sliced(at, end - at);
        at = end + 1;
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            return std::nullopt;
        const std::optional<quint64> key = hexNumber(line.first(space));
        const std::optional<qint64> seconds = wholeSeconds(line.sliced(space + 1));
        if (!key || !seconds || *seconds < kEarliest || *seconds > kLatest || entries.contains(*key) ||
            entries.size() >= kMostItems)
            return std::nullopt;
        entries.insert(*key, static_cast<double>(*seconds));
    }
    return entries;
}

QByteArray AlarmLedger::serialize(const QHash<quint64, double>& entries) {
    // Sorted, so that the same ledger is the same file.
    std::vector<std::pair<quint64, double>> sorted;
    sorted.reserve(static_cast<size_t>(entries.size()));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        sorted.emplace_back(it.key(), it.value());
    std::sort(sorted.begin(), sorted.end());
    QByteArray text(kMagic.data(), kMagic.size());
    text.reserve(text.size() + static_cast<qsizetype>(sorted.size()) * 32);
    for (const auto& [key, seconds] : sorted) {
        text += QByteArray::number(key, 16).rightJustified(16, '0');
        text += ' ';
        text += QByteArray::number(static_cast<qint64>(seconds));
        text += '\n';
    }
    return text;
}

}  // namespace alerts
