#pragma once

#include "design/widgets/Painting.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace design {

// One line of text, shown verbatim in a kit font and colour; shortened
// with an ellipsis when the room is too narrow.
class TextLine : public QWidget {
    Q_OBJECT

public:
    TextLine(const QString& text, const QFont& font, Tint color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(Tint color);
    // Extra space after every letter, in pixels.
    void setTracking(qreal tracking);
    // Where a text too long for the room loses its letters: at the end by default.
    void setElideMode(Qt::TextElideMode mode);
    // The text labels `control` ("All day" beside its switch): it takes the
    // kit's disabled look while the control is disabled.
    void dimWith(QWidget* control);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_text;
    Tint m_color;
    QPointer<QWidget> m_dimmedWith;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

}  // namespace design
