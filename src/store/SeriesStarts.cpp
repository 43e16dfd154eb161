#include "store/SeriesStarts.h"

#include <algorithm>

namespace store {
namespace {

// A screen shows what the last reads published: an id older than that many moves of its series is not followed.
constexpr size_t kStartsKept = 4;

}  // namespace

void SeriesStarts::note(const QString& identifier, const Start& start) {
    Shown& shown = m_series[identifier];
    if (shown.rules != start.rules) {
        shown = Shown{start.rules, {start.start}};
        return;
    }
    if (!shown.starts.empty() && shown.starts.back() == start.start)
        return;
    std::erase(shown.starts, start.start);
    shown.starts.push_back(start.start);
    if (shown.starts.size() > kStartsKept)
        shown.starts.erase(shown.starts.begin());
}

void SeriesStarts::publish(const Read& read, const QSet<QString>* items) {
    // Gone from the window, or repeating no more: what it was shown with says nothing of what it may become.
    if (items) {
        for (const QString& identifier : *items)
            if (!read.contains(identifier))
                m_series.remove(identifier);
    } else {
        m_series.removeIf([&](const auto& series) { return !read.contains(series.key()); });
    }
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        note(it.key(), it.value());
}

void SeriesStarts::add(const Read& read) {
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        if (!m_series.contains(it.key()))
            note(it.key(), it.value());
}

std::vector<core::Date> SeriesStarts::earlierStarts(const QString& identifier, const Start& now) const {
    const auto shown = m_series.constFind(identifier);
    if (shown == m_series.cend() || shown->rules != now.rules)
        return {};
    std::vector<core::Date> starts(shown->starts.rbegin(), shown->starts.rend());
    std::erase(starts, now.start);
    return starts;
}

}  // namespace store
