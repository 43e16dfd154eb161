#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace design {
class AnchoredPopover;
class ODSwitch;
}  // namespace design

namespace editor {

class EditorPopover;
class EventEditorModel;

// A button of the time rows, in a field box: an optional fixed-width label
// ("Starts"), the moment it stands for (on one line, or a day above its times),
// an optional length ("45m") at the end of the last line, and a chevron. The
// value is set at the size its owner gives, one for all the rows: the size at
// which the widest texts of its kind fit, whichever hour it shows now. A text
// wider still (a locale's long words) is cut.
class TimeButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Form { oneLine, dayAboveTimes };

    static constexpr qreal kValueSize = 13;
    // The least the value is set at before it is cut.
    static constexpr qreal kLeastScale = 0.8;
    static constexpr qreal kLabelSize = 11;
    static constexpr qreal kChevronSize = 9;
    static constexpr qreal kLabelWidth = 38;
    static constexpr qreal kSpacing = 6;

    explicit TimeButton(const QString& label = QString(), Form form = Form::oneLine, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    // The value as one text, as it is read out: "Wed, Mar 11 · 10:00 AM → 11:00 AM".
    QString value() const;
    const QStringList& lines() const { return m_lines; }
    QString length() const { return m_length; }
    // One text per line; the form's second line may be left out (an all-day
    // day), and the box keeps its height.
    void setValue(const QStringList& lines, const QString& length = QString());
    // The widest texts its lines and its length may hold.
    void setWidest(const QStringList& lines, const QString& length = QString());
    // The largest size, by half points down to the least scale, at which the
    // widest texts fit a button `width` wide.
    qreal fittingValueSize(int width) const;
    qreal valueFontSize() const { return m_valueSize; }
    void setValueSize(qreal size);
    // Whether every line shows whole at its size in the room it has now.
    bool showsWholeValue() const;
    // Drawn with the focused border while its pop-over is open.
    bool showsFocused() const { return m_focused; }
    void setShowsFocused(bool focused);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int lineCount() const { return m_form == Form::dayAboveTimes ? 2 : 1; }
    // Where the lines stand in a button of `width`.
    QRectF linesRect(qreal width) const;
    // What of the last line's room a length at its end takes.
    qreal lengthRoom(const QString& length) const;
    bool fits(const QStringList& lines, const QString& length, qreal size, qreal width) const;

    QString m_label;
    Form m_form;
    QStringList m_lines;
    QString m_length;
    QStringList m_widestLines;
    QString m_widestLength;
    qreal m_valueSize = kValueSize;
    bool m_focused = false;
};

// The hint laid over the day button of an event kept in another zone: where its
// clock is, and when it starts on this computer's ("Tokyo (17:00 here)").
class TimeZoneChip : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kTextSize = 10;
    // How far it stands right of and below the day button's bottom-left corner.
    static constexpr QPoint kOffset{8, 9};

    explicit TimeZoneChip(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // Stands over `button`'s bottom-left corner, following it as it moves.
    void follow(QWidget* button);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shows() const;
    void place();

    QString m_text;
    QPointer<QWidget> m_button;
};

// The event's start and end in the form. A one-day event has one row: its day
// above its times on one button, and the all-day switch. An event over several
// days has two: "Starts" with the switch, then "Ends". Which one is decided anew
// on every change of the draft, but not while a pop-over of the rows is open:
// then on its closing. Each button opens its pop-over through the model. The
// rows keep one layout whatever the times: the switch beside the first button,
// every button's text at the size the widest day and times fit.
class TimeRows : public QWidget {
    Q_OBJECT

public:
    explicit TimeRows(EventEditorModel& model, QWidget* parent = nullptr);
    ~TimeRows() override;

    // Measures a part of the texts the buttons may show in this locale, to find the widest before the first rows are
    // made, which otherwise measure them all at once; returns whether all are measured.
    static bool measureTextsAhead();

    // Null while the draft spans several days.
    TimeButton* sameDayButton() const { return m_sameDay; }
    // Null while the draft lies within one day.
    TimeButton* startButton() const { return m_start; }
    TimeButton* endButton() const { return m_end; }
    design::ODSwitch* allDaySwitch() const { return m_allDay; }
    // Laid over the day button; hidden without a foreign zone or for an all-day event.
    TimeZoneChip* zoneChip() const { return m_chip.data(); }
    bool showsTwoRows() const { return m_twoRows; }
    // The pop-over open now, if any.
    design::AnchoredPopover* openPopover() const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(bool twoRows);
    QWidget* makeAllDayToggle();
    // Every button at the size that fits the first, which shares its row with the switch.
    void fitValues();
    // Room below the rows for the zone's chip, which hangs below the day button.
    int chipClearance() const;
    // While a pop-over of the rows is open they keep their form.
    bool keepsForm() const;
    void refresh();
    void syncPopovers();

    EventEditorModel& m_model;
    QVBoxLayout* m_stack;
    QWidget* m_rows = nullptr;
    TimeButton* m_sameDay = nullptr;
    TimeButton* m_start = nullptr;
    TimeButton* m_end = nullptr;
    design::ODSwitch* m_allDay = nullptr;
    QWidget* m_toggle = nullptr;
    // Owned by these rows, though its parent is theirs.
    QPointer<TimeZoneChip> m_chip;
    bool m_twoRows = false;
    EditorPopover* m_dayPopover;
    EditorPopover* m_startPopover;
    EditorPopover* m_endPopover;
};

}  // namespace editor
