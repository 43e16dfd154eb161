/*
 * Supplies the widgets around the import source: a note tile and its no-date variant, a strip with
 * the image thumbnail, a status line and a Change button, and a panel that switches between a
 * two-line preview of the recognised text and an editor for the notes. Each widget paints its own
 * rounded background with design::Shape in Theme colours and follows appearance changes. The
 * panel's disclosure row never toggles itself. The panel only emits toggled, and its owner calls
 * setOpen, which also animates the height when the panel is visible and motion is allowed.
 */
#include "imageimport/review/ReviewSourceParts.h"

#include "design/values/SymbolTable.h"
#include "design/values/Theme.h"
#include "design/widgets/CappedHeightView.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/PlainButton.h"
#include "design/widgets/PlainTextButton.h"
#include "design/widgets/SymbolView.h"
#include "design/widgets/Symbols.h"
#include "design/widgets/TextBlock.h"
#include "design/widgets/TextLine.h"
#include "platform/images/QtImages.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using design::FontWeight;
using design::Theme;

namespace imageimport {

namespace {

// One corner radius is shared by the note tile, the source strip and the recognised-text panel.
constexpr qreal kRadius = 12;

// The symbol lookup runs once, because of the static local. When the symbol table lacks the badge
// symbol, the plain calendar symbol is used.
QString bannerSymbol() {
    static const QString symbol = design::SymbolTable::hasSymbol(u"calendar.badge.exclamationmark"_s)
                                      ? u"calendar.badge.exclamationmark"_s
                                      : u"calendar"_s;
    return symbol;
}

// The image, filling a small portrait tile from its top-left corner; a soft
// tile when there is none.
class SourceThumb final : public QWidget {
public:
    // A missing image becomes a default LoadedImage. m_source is declared before m_image, so it is
    // initialised first, which m_image's view of it requires.
    SourceThumb(const std::optional<platform::LoadedImage>& image, QWidget* parent)
        : QWidget(parent), m_source(image.value_or(platform::LoadedImage())), m_image(platform::images::view(m_source)) {
        setFixedSize(ReviewSourceStrip::kThumbWidth, ReviewSourceStrip::kThumbHeight);
        // The thumbnail is decorative, so it is given no accessible role.
        design::setAccessibleRole(this, QAccessible::NoRole);
        design::followAppearance(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        const design::Shape shape = design::Shape::rounded(6);
        // With no image data, the tile is only a soft rounded fill with no border.
        if (m_image.isNull()) {
            shape.fill(painter, box, design::toQColor(Theme::fillSoft()));
            return;
        }
        // Expanding scale covers the whole tile. For example, a 400×800 image in the 40×50 tile
        // becomes 40×80, is drawn from the top-left corner, and the clip cuts off the bottom 30.
        const QSizeF filled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.save();
        painter.setClipPath(shape.path(box));
        painter.drawImage(QRectF(QPointF(0, 0), filled), m_image);
        painter.restore();
        // The border is stroked after restore so the clip does not cut it.
        shape.strokeBorder(painter, box, design::toQColor(Theme::line()), 1);
    }

private:
    // Shared with the import, never copied: the image is seen through it.
    const platform::LoadedImage m_source;
    const QImage m_image;
};

// "Recognised text · added to notes" and a chevron that turns down while open.
class DisclosureRow final : public design::PlainButton {
public:
    explicit DisclosureRow(QWidget* parent) : PlainButton(design::Shape::rounded(4), parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCheckable(true);
    }

    // The width is the icon, a 6 gap, the label, a 4 gap and the chevron. The height is the taller
    // of the text line and the icon.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(labelFont());
        return QSize(static_cast<int>(std::ceil(design::Symbols::boxSide(11) + 6 + metrics.horizontalAdvance(kLabel) +
                                                4 + design::Symbols::boxSide(9))),
                     static_cast<int>(std::ceil(std::max(metrics.height(), design::Symbols::boxSide(11)))));
    }

protected:
    // Left empty so a click does not flip the check state; only setChecked from
    // RecognisedTextPanel::setOpen changes it.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        beginPaint(painter);
        const qreal side = design::Symbols::boxSide(11);
        const QRectF icon(0, (height() - side) / 2, side, side);
        const QColor secondary = design::toQColor(Theme::text2());
        design::Symbols::paint(painter, icon, u"text.viewfinder"_s, secondary, 11, FontWeight::medium);
        painter.setFont(labelFont());
        painter.setPen(secondary);
        painter.drawText(QRectF(icon.right() + 6, 0, width() - icon.right() - 6, height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, kLabel);
        const qreal chevronSide = design::Symbols::boxSide(9);
        const QRectF chevron(width() - chevronSide, (height() - chevronSide) / 2, chevronSide, chevronSide);
        // Moving the origin to the chevron's centre makes the 90° rotation pivot in place, turning
        // the right-pointing chevron downward while checked.
        painter.translate(chevron.center());
        if (isChecked())
            painter.rotate(90);
        design::Symbols::paint(painter, chevron.translated(-chevron.center()), u"chevron.right"_s,
                               design::toQColor(Theme::text3()), 9, FontWeight::bold);
    }

private:
    static inline const QString kLabel = u"Recognised text \u00B7 added to notes"_s;
    static QFont labelFont() { return design::ODFont::body(11.5, FontWeight::bold); }
};

}  // namespace

// --- Notes and the no-date banner -------------------------------------------------------------------

namespace {
// kNoteSide is the left and right margin, and kNoteSpacing is the gap between the symbol and the
// text.
constexpr int kNoteSide = 12;
constexpr int kNoteSpacing = 8;
}  // namespace

// The symbol stays top-aligned while the text takes the stretch. The height-for-width policy makes
// layouts ask heightForWidth, so wrapped text grows the tile.
ReviewNote::ReviewNote(const QString& text, const Look& look, QWidget* parent)
    : QWidget(parent), m_look(look), m_text(new design::TextBlock(text, look.font, look.color, this)) {
    design::followAppearance(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kNoteSide, look.verticalPadding, kNoteSide, look.verticalPadding);
    row->setSpacing(kNoteSpacing);
    auto* icon = new design::SymbolView(look.symbol, look.symbolSize, FontWeight::medium, look.color, this);
    design::setAccessibleRole(icon, QAccessible::NoRole);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString ReviewNote::text() const { return m_text->text(); }

// updateGeometry makes the parent layout ask for a new height after the text rewraps.
void ReviewNote::setText(const QString& text) {
    m_text->setText(text);
    updateGeometry();
}

// The text gets the width minus both side margins, the gap and the symbol side s. At 340, that is
// 340 − 24 − 8 − s, clamped to at least 1. The tile is the taller of the text and the symbol plus
// padding above and below, so a padding of 10 adds 20.
int ReviewNote::heightForWidth(int width) const {
    const int symbol = static_cast<int>(std::ceil(design::Symbols::boxSide(m_look.symbolSize)));
    const int text = m_text->heightForWidth(std::max(width - 2 * kNoteSide - kNoteSpacing - symbol, 1));
    return std::max(text, symbol) + 2 * m_look.verticalPadding;
}

// The preferred width is a fixed 340, and the height follows from it.
QSize ReviewNote::sizeHint() const {
    const int width = 340;
    return QSize(width, heightForWidth(width));
}

// Only the background is painted; the symbol and text are child widgets.
void ReviewNote::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    design::Shape::rounded(kRadius).fill(painter, QRectF(rect()), m_look.fill.resolve());
}

ReviewNoDateBanner::ReviewNoDateBanner(QWidget* parent)
    : ReviewNote(u"No date in this image. We filled in the rest. Pick a day below."_s,
                 {bannerSymbol(), 13, design::ODFont::body(12, FontWeight::semibold), Theme::amberInk(),
                  Theme::amberSoft(), 10},
                 parent) {
    setObjectName(u"ReviewNoDateBanner"_s);
}

// --- Source strip ------------------------------------------------------------------------------------

ReviewSourceStrip::ReviewSourceStrip(const std::optional<platform::LoadedImage>& thumbnail, QWidget* parent)
    : QWidget(parent),
      m_status(new design::TextLine({}, design::ODFont::body(11.5, FontWeight::medium), Theme::text2(), this)),
      m_change(new design::PlainTextButton(u"Change"_s, design::ODFont::body(12, FontWeight::bold), Theme::flame(),
                                           this)) {
    setObjectName(u"ReviewSourceStrip"_s);
    design::followAppearance(this);
    // The grouping role presents the thumbnail, text and button as one group.
    design::setAccessibleRole(this, QAccessible::Grouping);
    auto* title = new design::TextLine(u"From your screenshot"_s, design::ODFont::body(12.5, FontWeight::bold),
                                       Theme::text(), this);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(title);
    words->addWidget(m_status);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(new SourceThumb(thumbnail, this));
    row->addLayout(words, 1);
    row->addWidget(m_change);
    m_change->setToolTip(u"Choose another image"_s);
    m_change->setAccessibleName(u"Change image"_s);
    // The button's click is re-emitted as the strip's own changeClicked.
    connect(m_change, &QAbstractButton::clicked, this, &ReviewSourceStrip::changeClicked);
}

void ReviewSourceStrip::setStatus(const QString& status) { m_status->setText(status); }
QString ReviewSourceStrip::status() const { return m_status->text(); }
QAbstractButton* ReviewSourceStrip::changeButton() const { return m_change; }

void ReviewSourceStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::Shape shape = design::Shape::rounded(kRadius);
    shape.fill(painter, QRectF(rect()), design::toQColor(Theme::card()));
    shape.strokeBorder(painter, QRectF(rect()), design::toQColor(Theme::line()), 1);
}

// --- Recognised text ---------------------------------------------------------------------------------

RecognisedTextPanel::RecognisedTextPanel(const QString& preview, QWidget* parent)
    : QWidget(parent),
      m_disclosure(new DisclosureRow(this)),
      m_preview(new design::TextBlock(preview, design::ODFont::body(11.5, FontWeight::medium), Theme::text3(), this)),
      m_editor(new QPlainTextEdit(this)),
      m_motion(new QVariantAnimation(this)) {
    setObjectName(u"RecognisedTextPanel"_s);
    design::followAppearance(this);
    // The closed preview is capped at two lines.
    m_preview->setMaximumLines(2);
    design::setAccessibleRole(m_preview, QAccessible::NoRole);
    m_editor->setFont(design::ODFont::body(11.5, FontWeight::medium));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFixedHeight(kEditorHeight);
    m_editor->setAccessibleName(u"Notes"_s);
    // With no viewport fill and a transparent Base colour in styleEditor, the panel's sunk fill
    // shows through the editor.
    m_editor->viewport()->setAutoFillBackground(false);
    // Tab leaves the editor instead of inserting a tab character.
    m_editor->setTabChangesFocus(true);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Notes longer than the editor scroll, and show that they do.
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    design::useKitScrollBar(m_editor->verticalScrollBar());
    // The editor starts hidden, and setOpen(false) below keeps it that way.
    m_editor->hide();
    // The palette is rebuilt on every appearance change so the editor's colours follow the theme.
    styleEditor();
    connect(&design::AppearanceSignal::instance(), &design::AppearanceSignal::changed, this,
            &RecognisedTextPanel::styleEditor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 9, 12, 9);
    column->setSpacing(4);
    column->addWidget(m_disclosure);
    column->addWidget(m_preview);
    column->addWidget(m_editor);
    m_motion->setDuration(kDisclosureMs);
    m_motion->setEasingCurve(QEasingCurve::OutQuad);
    // Each animation frame pins the panel to the interpolated height.
    connect(m_motion, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { setFixedHeight(height.toInt()); });
    // When the animation ends, the pin is released so the layout can size the panel freely again.
    connect(m_motion, &QVariantAnimation::finished, this, [this] {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    });
    // Clicking only emits toggled; the owner decides whether to call setOpen.
    connect(m_disclosure, &QAbstractButton::clicked, this, &RecognisedTextPanel::toggled);
    // Every user edit reports the whole text. setNotes blocks this signal while it loads text
    // itself.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { emit notesEdited(m_editor->toPlainText()); });
    // Runs before the panel is shown, so no animation plays.
    setOpen(false);
}

// Animates only on a real change, while visible and with motion not reduced. The start height is
// read before the children's visibility changes.
void RecognisedTextPanel::setOpen(bool open) {
    const bool moves = open != m_open && isVisible() && !Theme::appearance().reduceMotion;
    const int from = height();
    m_open = open;
    m_disclosure->setChecked(open);
    m_disclosure->setAccessibleName(open ? u"Hide recognised text"_s
                                         : u"Show and edit recognised text. It's added to the notes."_s);
    m_preview->setVisible(!open);
    m_editor->setVisible(open);
    // Shown, the editor scrolls to its caret, which waits at the end.
    if (open)
        showFirstLine();
    m_disclosure->update();
    if (moves)
        moveHeight(from);
}

// A running animation is stopped first. The target is the height the layout wants at the current
// width after the swap, and pinning to from first keeps the panel from jumping before the first
// frame.
void RecognisedTextPanel::moveHeight(int from) {
    m_motion->stop();
    m_motion->setStartValue(from);
    m_motion->setEndValue(design::wantedHeight(*this, width()));
    setFixedHeight(from);
    m_motion->start();
}

// Identical text is skipped so an edit in progress keeps its caret and scroll position.
void RecognisedTextPanel::setNotes(const QString& notes) {
    if (m_editor->toPlainText() == notes)
        return;
    // The blocker stops textChanged, so loading notes does not echo back as notesEdited.
    const QSignalBlocker quiet(m_editor);
    m_editor->setPlainText(notes);
    // What the user adds goes after what the image gave; the text is read from its start.
    m_editor->moveCursor(QTextCursor::End);
    showFirstLine();
}

// Scrolls the editor to its top while the caret stays where it is.
void RecognisedTextPanel::showFirstLine() {
    m_editor->verticalScrollBar()->setValue(0);
}

// The editor sits on the panel's own fill, in the panel's text colour.
void RecognisedTextPanel::styleEditor() {
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, design::toQColor(Theme::text2()));
    palette.setColor(QPalette::Highlight, design::toQColor(Theme::flameSoft()));
    palette.setColor(QPalette::HighlightedText, design::toQColor(Theme::text()));
    m_editor->setPalette(palette);
}

// Draws the sunk fill with a one-pixel line border around the whole panel.
void RecognisedTextPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::Shape shape = design::Shape::rounded(kRadius);
    shape.fill(painter, QRectF(rect()), design::toQColor(Theme::surfaceSunk()));
    shape.strokeBorder(painter, QRectF(rect()), design::toQColor(Theme::line()), 1);
}

}  // namespace imageimport
