#include "popover/AgendaStack.h"

#include <QLayoutItem>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

namespace popover {

AgendaStack::AgendaStack(QWidget& owner, int spacing) : m_owner(owner), m_spacing(spacing) {}

AgendaStack::~AgendaStack() = default;

void AgendaStack::setMargins(const QMargins& margins) {
    if (margins == m_margins)
        return;
    m_margins = margins;
    invalidate();
    for (Entry& entry : m_entries)
        entry.placed.reset();
}

void AgendaStack::setPieces(const std::vector<QWidget*>& pieces) {
    std::unordered_map<QWidget*, Entry> held;
    held.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        held.emplace(m_pieces[i], std::move(m_entries[i]));
    std::vector<Entry> entries;
    entries.reserve(pieces.size());
    for (QWidget* piece : pieces) {
        const auto it = held.find(piece);
        entries.push_back(it != held.end() ? std::move(it->second) : Entry{std::make_unique<QWidgetItem>(piece), {}, {}});
    }
    m_entries = std::move(entries);
    m_pieces = pieces;
    if (pieces.empty()) {
        // What linking them would do, done now: each stop linked is tracked by a small block of its own, which the
        // chain would hold, scattered through the memory the pieces took, for as long as nothing is drawn again.
        m_pieces.shrink_to_fit();
        m_chained = {};
    }
    // The drawing that made the set may have changed any piece.
    invalidate();
}

void AgendaStack::invalidate() {
    m_measured.reset();
    for (const Entry& entry : m_entries)
        entry.height.reset();
}

int AgendaStack::heightOf(const Entry& entry, int innerWidth) {
    if (!entry.height || entry.height->first != innerWidth) {
        const QWidgetItem& item = *entry.item;
        entry.height.emplace(innerWidth,
                             item.hasHeightForWidth() ? item.heightForWidth(innerWidth) : item.sizeHint().height());
    }
    return entry.height->second;
}

int AgendaStack::innerWidth(int width) const {
    return std::max(0, width - m_margins.left() - m_margins.right());
}

template <class Size>
QSize AgendaStack::stacked(Size size) const {
    QSize total(0, 0);
    int shown = 0;
    for (const Entry& entry : m_entries) {
        if (entry.item->isEmpty())
            continue;
        const QSize piece = size(entry);
        total = QSize(std::max(total.width(), piece.width()), total.height() + piece.height());
        ++shown;
    }
    return total + QSize(m_margins.left() + m_margins.right(),
                         m_spacing * std::max(0, shown - 1) + m_margins.top() + m_margins.bottom());
}

int AgendaStack::heightForWidth(int width) const {
    if (m_measured && m_measured->first == width)
        return m_measured->second;
    const int inner = innerWidth(width);
    const int height = stacked([inner](const Entry& entry) { return QSize(0, heightOf(entry, inner)); }).height();
    m_measured.emplace(width, height);
    return height;
}

QSize AgendaStack::sizeHint() const {
    return stacked([](const Entry& entry) { return entry.item->sizeHint(); });
}

QSize AgendaStack::minimumSize() const {
    return stacked([](const Entry& entry) { return entry.item->minimumSize(); });
}

void AgendaStack::place() {
    const int inner = innerWidth(m_owner.width());
    int y = m_margins.top();
    for (Entry& entry : m_entries) {
        if (entry.item->isEmpty())
            continue;
        const QRect slot(m_margins.left(), y, inner, heightOf(entry, inner));
        if (entry.placed != slot) {
            entry.item->setGeometry(slot);
            entry.placed = slot;
        }
        y += slot.height() + m_spacing;
    }
}

namespace {

// The widget and those inside it that Tab stops at, in the order findChildren gives them. Only a widget holds
// widgets, and a flag tells one: looking at every child of a busy day's rows through findChildren, a list made per
// row and a cast per child, took a few milliseconds of each turn.
void addStops(QWidget& widget, std::vector<QWidget*>& stops) {
    if (widget.focusPolicy() & Qt::TabFocus)
        stops.push_back(&widget);
    for (QObject* child : widget.children())
        if (child->isWidgetType())
            addStops(*static_cast<QWidget*>(child), stops);
}

}  // namespace

void AgendaStack::chainTabOrder() const {
    std::vector<QWidget*> stops;
    for (QWidget* piece : m_pieces)
        addStops(*piece, stops);
    if (stops.empty()) {
        m_chained.clear();
        return;
    }
    // The owner itself takes no focus: the stretch goes after the last stop before it, when there is one.
    const QWidget* window = m_owner.window();
    QWidget* before = m_owner.previousInFocusChain();
    while (before != &m_owner && before != window &&
           (m_owner.isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    // The stops as linked last time stay linked up to the first that changed: a busy day's first build adds its rows
    // at the end turn by turn, and linked them all again each turn.
    const size_t kept = before == m_chainedAfter.data() ? chainedPrefix(stops) : 0;
    if (kept == stops.size() && kept == m_chained.size())
        return;
    if (kept == 0 && before != &m_owner && before != window)
        QWidget::setTabOrder(before, stops.front());
    for (size_t i = std::max<size_t>(kept, 1); i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    m_chained.assign(stops.begin(), stops.end());
    m_chainedAfter = before;
}

size_t AgendaStack::chainedPrefix(const std::vector<QWidget*>& stops) const {
    const auto [stop, chained] =
        std::mismatch(stops.begin(), stops.end(), m_chained.begin(), m_chained.end(),
                      [](const QWidget* one, const QPointer<QWidget>& other) { return one == other.data(); });
    return static_cast<size_t>(stop - stops.begin());
}

}  // namespace popover
