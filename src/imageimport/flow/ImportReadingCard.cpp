/*
 * Draws a waiting card. A rounded well holds the scaled thumbnail, or a photo symbol when there is
 * none, with a tinted scan line over it. A vertical layout places the text below, and a progress
 * capsule is painted into a gap the layout leaves. One looping animation drives m_phase from 0 to
 * 1 and back: showEvent starts it unless motion is reduced, hideEvent stops it, and each new value
 * repaints. scanLineY and barWidth read m_phase at paint time and fall back to fixed positions
 * under reduced motion.
 */
#include "imageimport/flow/ImportReadingCard.h"

#include "design/values/Theme.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/Painting.h"
#include "design/widgets/SymbolView.h"
#include "design/widgets/Symbols.h"
#include "design/widgets/TextLine.h"
#include "platform/images/QtImages.h"
#include "state/PlatformWords.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

constexpr int kWellHeight = 220;
constexpr int kWellSide = 12;
constexpr int kWellTop = 6;
constexpr QSizeF kThumbnailBounds(260, 190);
constexpr qreal kGlowHeight = 40;
constexpr qreal kBarTrack = 200;
constexpr qreal kBarHeight = 6;
// One way of the sweep; the motion goes there and back.
constexpr int kSweepMs = 1200;

// Read on every call rather than cached, so a change of the appearance setting takes effect at the
// next paint.
bool reduceMotion() {
    return design::Theme::appearance().reduceMotion;
}

}  // namespace

// The animation is a child of the card, so Qt deletes it with the card.
ImportReadingCard::ImportReadingCard(QWidget* parent) : QWidget(parent), m_motion(new QVariantAnimation(this)) {
    setObjectName(u"ImportReadingCard"_s);
    design::followAppearance(this);
    design::setAccessibleRole(this, QAccessible::StaticText);
    // Set once here, so the spoken text holds the platform wording as it was at construction.
    setAccessibleName(accessibleLabel());

    auto* title = new design::TextLine(u"Reading the text…"_s, design::ODFont::display(20), design::Theme::text(), this);
    auto* subtitle = new design::TextLine(u"Looking for dates, times, places and links."_s,
                                          design::ODFont::body(12.5, design::FontWeight::medium),
                                          design::Theme::text2(), this);
    auto* privacy = new QWidget(this);
    auto* privacyRow = new QHBoxLayout(privacy);
    privacyRow->setContentsMargins(0, 0, 0, 0);
    privacyRow->setSpacing(6);
    auto* lock = new design::SymbolView(u"lock"_s, 10, design::FontWeight::semibold, design::Theme::text3(), privacy);
    privacyRow->addWidget(lock);
    privacyRow->addWidget(new design::TextLine(u"On "_s + app::words::thisComputer() + u". Nothing is uploaded."_s,
                                               design::ODFont::body(11.5, design::FontWeight::semibold),
                                               design::Theme::text3(), privacy));

    auto* layout = new QVBoxLayout(this);
    // The top margin pushes the text below the painted well: 6 + 220 + 18 = 244 px, leaving 18 px
    // between the well and the title.
    layout->setContentsMargins(0, kWellTop + kWellHeight + 18, 0, 18);
    layout->setSpacing(0);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(subtitle, 0, Qt::AlignHCenter);
    // The bar is painted by the card in the room kept here.
    layout->addSpacing(16 + static_cast<int>(kBarHeight) + 14);
    layout->addWidget(privacy, 0, Qt::AlignHCenter);

    // There and back with an ease at each end, for as long as the card shows.
    m_motion->setStartValue(0.0);
    m_motion->setEndValue(2.0);
    m_motion->setDuration(2 * kSweepMs);
    // A loop count of -1 repeats until stop() is called, so the sweep runs as long as the card is
    // shown.
    m_motion->setLoopCount(-1);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal along = value.toReal();
        // Folds the 0…2 value into one leg: 0.3 stays 0.3, and 1.5 becomes 0.5. Each cycle of 2 ×
        // kSweepMs therefore goes out and comes back.
        const qreal leg = along <= 1 ? along : 2 - along;
        // The sine curve slows both ends of each leg; the middle, leg 0.5, still maps to 0.5.
        m_phase = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(leg);
        update();
    });
}

QString ImportReadingCard::accessibleLabel() {
    return u"Reading the text in the image. On "_s + app::words::thisComputer() +
           u", nothing is uploaded. Escape cancels."_s;
}

void ImportReadingCard::setThumbnail(const std::optional<platform::LoadedImage>& image) {
    // An empty optional becomes an empty LoadedImage, so the view below is null and paintEvent
    // draws the placeholder symbol.
    m_source = image.value_or(platform::LoadedImage());
    m_thumbnail = platform::images::view(m_source);
    update();
}

bool ImportReadingCard::isMoving() const {
    return m_motion->state() == QAbstractAnimation::Running;
}

void ImportReadingCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Starts only when motion is allowed and the animation is not already running. Under reduced
    // motion m_phase keeps its value, but scanLineY and barWidth ignore it.
    if (!reduceMotion() && !isMoving())
        m_motion->start();
}

void ImportReadingCard::hideEvent(QHideEvent* event) {
    // Stopped before the base handler, so no repaint is requested while the card is hidden.
    m_motion->stop();
    QWidget::hideEvent(event);
}

QRectF ImportReadingCard::wellRect() const {
    return QRectF(kWellSide, kWellTop, width() - 2 * kWellSide, kWellHeight);
}

QRectF ImportReadingCard::thumbnailRect() const {
    if (m_thumbnail.isNull())
        return {};
    // Fits the image inside 260×190 without distortion. A 1000×500 image becomes 260×130, then is
    // centred in the well.
    const QSizeF fitted = QSizeF(m_thumbnail.size()).scaled(kThumbnailBounds, Qt::KeepAspectRatio);
    QRectF rect(QPointF(), fitted);
    rect.moveCenter(wellRect().center());
    return rect;
}

qreal ImportReadingCard::scanLineY() const {
    const QRectF thumbnail = thumbnailRect();
    // The line travels from 15% of the thumbnail's height at phase 0 to 85% at phase 1. For a 130
    // px tall thumbnail that is top + 19.5 to top + 110.5; reduced motion holds it at 15%.
    return thumbnail.top() + (0.15 + 0.7 * (reduceMotion() ? 0 : m_phase)) * thumbnail.height();
}

qreal ImportReadingCard::barWidth() const {
    // Grows from 40 to 160 px of the 200 px track as the phase goes 0 → 1; reduced motion shows a
    // fixed 120 px.
    return reduceMotion() ? 120 : 40 + 120 * m_phase;
}

QRectF ImportReadingCard::barTrackRect() const {
    // Under the subtitle, where the layout kept its room.
    const QWidget* privacy = layout()->itemAt(layout()->count() - 1)->widget();
    // Steps up from the privacy row by the 14 px gap and the bar height, which leaves the 16 px
    // kept above the bar as the gap under the subtitle.
    const qreal top = privacy->geometry().top() - 14 - kBarHeight;
    return QRectF((width() - kBarTrack) / 2, top, kBarTrack, kBarHeight);
}

void ImportReadingCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const design::Shape well = design::Shape::rounded(14);
    well.fill(painter, wellRect(), design::toQColor(design::Theme::surfaceSunk()));
    well.strokeBorder(painter, wellRect(), design::toQColor(design::Theme::line()), 1);

    if (m_thumbnail.isNull()) {
        design::Symbols::paint(painter, wellRect(), u"photo"_s, design::toQColor(design::Theme::text3()), 28,
                               design::FontWeight::regular);
    } else {
        const QRectF thumbnail = thumbnailRect();
        painter.save();
        // Clips the image to corners of radius 8; save/restore keeps that clip off the glow and
        // line painted next.
        painter.setClipPath(design::Shape::rounded(8).path(thumbnail));
        painter.drawImage(thumbnail, m_thumbnail);
        painter.restore();
        // The glow ends at the line and may reach above the image: nothing clips it.
        const QColor flame = design::toQColor(design::Theme::flame());
        const qreal y = scanLineY();
        // A vertical gradient from fully transparent 40 px above the line to a 22% tint at the
        // line itself.
        QLinearGradient glow(0, y - kGlowHeight, 0, y);
        QColor clear = flame;
        clear.setAlphaF(0);
        QColor tinted = flame;
        tinted.setAlphaF(0.22f);
        glow.setColorAt(0, clear);
        glow.setColorAt(1, tinted);
        painter.fillRect(QRectF(thumbnail.left(), y - kGlowHeight, thumbnail.width(), kGlowHeight), glow);
        // The scan line is a solid 2 px band starting at y and spanning the thumbnail's width.
        painter.fillRect(QRectF(thumbnail.left(), y, thumbnail.width(), 2), flame);
    }

    const QRectF track = barTrackRect();
    // The track is filled first, then the flame-coloured bar on top, growing from the track's left
    // edge.
    design::Shape::capsule().fill(painter, track, design::toQColor(design::Theme::fillSoft()));
    design::Shape::capsule().fill(painter, QRectF(track.topLeft(), QSizeF(barWidth(), kBarHeight)),
                                  design::toQColor(design::Theme::flame()));
}

}  // namespace imageimport
