/*
 * Widgets for the event editor's form rows (title, location, video link and notes), each bound to
 * an EventEditorModel. The user's edits go to the model's setters, and draftChanged (with
 * urlTextChanged and titleFocusedChanged) brings the model's values back. Text on screen is
 * replaced only when it differs, so the model's echo of an edit leaves the caret alone. Every
 * field is disabled while the model is read-only.
 */
#include "editor/EditorRows.h"

#include "design/values/Theme.h"
#include "design/widgets/FormIconTile.h"
#include "design/widgets/JoinButton.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/SymbolButton.h"
#include "design/widgets/SymbolView.h"
#include "design/widgets/TextField.h"
#include "editor/EventEditorModel.h"
#include "state/PlatformWords.h"
#include "state/PopoverActions.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace editor {

using design::FontWeight;
using design::Theme;

namespace {

constexpr qreal kFieldTextSize = 13;
constexpr int kNotesLines = 3;
constexpr int kNotesPadding = 6;

// Installs a new row layout on owner with no margins, so formRowContentLeft can count on none.
QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QFont fieldFont() {
    return design::ODFont::nsBody(kFieldTextSize, FontWeight::medium);
}

// Shows the model's text unless the field already holds it: replacing it would
// move the caret of an edit under way.
void showText(design::TextField* field, const QString& text) {
    if (field->text() == text)
        return;
    field->setText(text);
    // A long title, place or link shows its beginning until the user goes into it.
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

}  // namespace

// The icon tile comes first, at its own width, and the content takes all the remaining room.
QWidget* formRow(const QString& symbol, QWidget* content, QWidget* parent) {
    auto* rowWidget = new QWidget(parent);
    QHBoxLayout* layout = row(rowWidget, kFormRowSpacing);
    layout->addWidget(new design::FormIconTile(symbol, Theme::text2(), rowWidget));
    layout->addWidget(content, 1);
    return rowWidget;
}

int formRowContentLeft() {
    // This is where a form row's content starts, for lining things up under it; it holds only
    // while row() gives no margins and kFormRowSpacing sits between tile and content.
    return design::FormIconTile::kSide + kFormRowSpacing;
}

// --- Title -------------------------------------------------------------------------------------

TitleField::TitleField(EventEditorModel& model, QWidget* parent)
    : design::FieldFrame(nullptr, kCornerRadius, Theme::card(), QMargins(12, 11, 12, 11), false, parent),
      m_model(model),
      m_field(new design::TextField(design::ODFont::display(20), u"Event title"_s, this)) {
    m_field->setObjectName(u"EditorTitle"_s);
    m_field->setAccessibleName(u"Title"_s);
    layout()->addWidget(m_field);
    showText(m_field, model.draft().title);
    m_field->setEnabled(!model.readOnly());
    design::dimWith(this, m_field);

    // textEdited fires only for the user's own edits, not for setText, so showText's updates are
    // never sent back to the model.
    connect(m_field, &QLineEdit::textEdited, &model, &EventEditorModel::setTitle);
    // Return in the title saves the event.
    connect(m_field, &design::TextField::submitted, &model, &EventEditorModel::save);
    connect(m_field, &design::TextField::focusChanged, &model, &EventEditorModel::setTitleFocused);
    connect(&model, &EventEditorModel::draftChanged, this, [this] { showText(m_field, m_model.draft().title); });
    // Focus goes both ways. The model's titleFocused drives the frame's focused look and moves the
    // keyboard into or out of the field, while focusChanged reports the field's own focus to the
    // model. The hasFocus checks leave focus alone when it already matches.
    const auto followFocus = [this] {
        const bool focused = m_model.titleFocused();
        setFocused(focused);
        // A disabled field is never given the keyboard.
        if (focused && !m_field->hasFocus() && m_field->isEnabled())
            m_field->setFocus(Qt::OtherFocusReason);
        else if (!focused && m_field->hasFocus())
            m_field->clearFocus();
    };
    connect(&model, &EventEditorModel::titleFocusedChanged, this, followFocus);
    m_field->installEventFilter(this);
    // Run once so the model's focus at construction applies.
    followFocus();
}

bool TitleField::eventFilter(QObject* watched, QEvent* event) {
    // The title shows its beginning until the user goes into it; given the keyboard
    // otherwise than by a click (or by Tab, which selects it whole), typing goes on
    // where it ends, as it does for a title handed over from quick add.
    if (watched == m_field && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A click comes as MouseFocusReason and Tab selects the text, so only other focus with
        // nothing selected moves the caret to the end, without selecting.
        if (reason == Qt::OtherFocusReason && !m_field->hasSelectedText())
            m_field->end(false);
    }
    return design::FieldFrame::eventFilter(watched, event);
}

// --- Location ----------------------------------------------------------------------------------

LocationRow::LocationRow(EventEditorModel& model, platform::Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_field(new design::TextField(fieldFont(), u"Add location"_s)),
      m_map(new design::SymbolButton(u"arrow.up.right"_s, 10, FontWeight::bold, Theme::sky(),
                                     app::words::openInMap())) {
    m_field->setAccessibleName(u"Location"_s);
    m_field->setEnabled(!model.readOnly());
    // The field and the map button are made without a parent and moved into this inner widget,
    // which fieldBox then frames.
    auto* inside = new QWidget;
    QHBoxLayout* parts = row(inside, 6);
    parts->addWidget(m_field, 1);
    parts->addWidget(m_map);
    m_field->setParent(inside);
    m_map->setParent(inside);
    // The map still opens for an event that takes no edit; the box looks as its field.
    design::FieldBox* box = design::fieldBox(inside, false, Theme::card());
    design::dimWith(box, m_field);
    row(this, 0)->addWidget(box);

    connect(m_field, &QLineEdit::textEdited, &model, &EventEditorModel::setLocation);
    // The workspace is captured by reference, so it must outlive this row. With no location the
    // map opens with an empty string.
    connect(m_map, &QAbstractButton::clicked, this, [this, &workspace] {
        popover::PopoverActions::openMaps(m_model.draft().location.value_or(QString()), workspace);
    });
    connect(&model, &EventEditorModel::draftChanged, this, &LocationRow::refresh);
    refresh();
}

void LocationRow::refresh() {
    showText(m_field, m_model.draft().location.value_or(QString()));
    // The map button shows only while the model says the location can be shown on a map.
    m_map->setVisible(m_model.canShowLocationOnMap());
}

// --- Video link --------------------------------------------------------------------------------

VideoRow::VideoRow(EventEditorModel& model, platform::Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_field(new design::TextField(fieldFont(), u"Add video link"_s)),
      m_mark(new design::SymbolView(u"video.fill"_s, 11, FontWeight::regular, Theme::sky())),
      m_join(new design::ODButton(u"Join"_s, u"video"_s, design::ODButtonKind::secondary,
                                  design::ODButtonSize::medium)) {
    m_field->setAccessibleName(u"Video link"_s);
    m_field->setEnabled(!model.readOnly());
    auto* inside = new QWidget;
    QHBoxLayout* parts = row(inside, 6);
    parts->addWidget(m_mark);
    parts->addWidget(m_field, 1);
    m_mark->setParent(inside);
    m_field->setParent(inside);
    QHBoxLayout* layout = row(this, 8);
    design::FieldBox* box = design::fieldBox(inside, false, Theme::card());
    design::dimWith(box, m_field);
    layout->addWidget(box, 1);
    layout->addWidget(m_join);
    m_join->setParent(this);

    connect(m_field, &QLineEdit::textEdited, &model, &EventEditorModel::setURLText);
    connect(m_join, &QAbstractButton::clicked, this, [this, &workspace] {
        // Join does nothing when the model finds no meeting link.
        if (const auto link = m_model.meeting())
            popover::JoinButton::join(*link, workspace);
    });
    connect(&model, &EventEditorModel::urlTextChanged, this, &VideoRow::refresh);
    // The place and the notes may hold the meeting link too.
    connect(&model, &EventEditorModel::draftChanged, this, &VideoRow::refresh);
    refresh();
}

void VideoRow::refresh() {
    showText(m_field, m_model.urlText());
    const std::optional<model::MeetingLink> meeting = m_model.meeting();
    m_mark->setVisible(meeting.has_value());
    m_join->setVisible(meeting.has_value());
    // The tooltip names the provider, for example "Join " followed by its display name, and is
    // empty with no meeting.
    const QString help = meeting ? u"Join "_s + model::displayName(meeting->provider) : QString();
    m_join->setToolTip(design::plainToolTip(help));
}

// --- Notes -------------------------------------------------------------------------------------

NotesField::NotesField(EventEditorModel& model, QWidget* parent)
    : design::FieldBox(nullptr, Theme::card(), false, parent),
      m_model(model),
      m_editor(new design::TextArea(design::ODFont::nsBody(kFieldTextSize), this)) {
    m_editor->setAccessibleName(u"Notes"_s);
    m_editor->setPlaceholderText(u"Add notes"_s);
    m_editor->setEnabled(!model.readOnly());
    design::dimWith(this, m_editor);
    // Tab moves focus on instead of typing a tab character into the notes.
    m_editor->setTabChangesFocus(true);
    // Three lines high, whatever the notes hold: more scroll inside.
    m_editor->setVerticalPadding(kNotesPadding);
    const qreal lines = QFontMetricsF(m_editor->font()).lineSpacing() * kNotesLines;
    // With a line spacing of 16 px the height is 3 × 16 + 2 × 6 = 60 px.
    m_editor->setFixedHeight(static_cast<int>(std::ceil(lines)) + 2 * kNotesPadding);
    layout()->addWidget(m_editor);

    // textChanged also fires for setPlainText; fill sets m_filling so that its own change is not
    // sent back to the model.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &NotesField::takeEdit);
    connect(&model, &EventEditorModel::draftChanged, this, &NotesField::refresh);
    refresh();
}

bool NotesField::showsPlaceholder() const {
    return m_editor->toPlainText().isEmpty();
}

void NotesField::refresh() {
    const QString notes = m_model.draft().notes.value_or(QString());
    // The editor is refilled only for notes that are neither the last ones filled nor what it
    // shows now, so the model's echo of the user's own edit never resets the text or the caret.
    if (notes != m_filledFrom && notes != shownText())
        fill(notes);
}

void NotesField::fill(const QString& notes) {
    const QScopedValueRollback filling(m_filling, true);
    m_editor->setPlainText(notes);
    // Both the notes as given and their reading back from the editor are kept, since the two can
    // differ.
    m_filledFrom = notes;
    m_shownAs = shownText();
}

QString NotesField::shownText() const {
    // toPlainText() would turn no-break spaces into spaces.
    QString text = m_editor->document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

void NotesField::takeEdit() {
    if (m_filling)
        return;
    const QString text = shownText();
    // While the shown text still reads as it did right after filling, the model gets back the
    // string it gave, not the editor's reading of it, so notes the user did not change stay
    // exactly as they were.
    m_model.setNotes(text == m_shownAs ? m_filledFrom : text);
}

}  // namespace editor
