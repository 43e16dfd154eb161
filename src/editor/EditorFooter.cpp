/*
 * Builds the editor's bottom bar once, from the constructor's flags: a hairline, an error row
 * hidden at first, then a row of buttons that depends on readOnly and existingEvent. The buttons
 * only pass their clicks on as saveRequested, deleteRequested or closeRequested, for the owner to
 * act on. setError shows or hides the error row. The pointers for buttons not built in the chosen
 * mode stay null.
 */
#include "editor/EditorFooter.h"

#include "design/values/Theme.h"
#include "design/widgets/Hairline.h"
#include "design/widgets/KeycapButton.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/Painting.h"
#include "design/widgets/TextBlock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace editor {

using design::ODButtonKind;
using design::ODButtonSize;
using design::Theme;

EditorFooter::EditorFooter(bool readOnly, bool existingEvent, const std::optional<QString>& readOnlyReason,
                           QWidget* parent)
    : QWidget(parent),
      m_error(new design::TextBlock(QString(), design::ODFont::body(11, design::FontWeight::medium), Theme::flame())) {
    setObjectName(u"EditorFooter"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new design::Hairline(Qt::Horizontal, this));

    m_errorRow = new QWidget(this);
    auto* errorRow = new QVBoxLayout(m_errorRow);
    errorRow->setContentsMargins(16, 8, 16, 0);
    errorRow->addWidget(m_error);
    layout->addWidget(m_errorRow);
    // The row stays hidden until setError gives an error, so it takes no height.
    m_errorRow->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 12, 16, 12);
    buttons->setSpacing(8);
    layout->addLayout(buttons);

    // A read-only footer gets only the reason, stretched to fill the row, and Close. It returns
    // early, so Delete, Cancel and Save are never built and their getters return null.
    if (readOnly) {
        // An event of a calendar that takes changes says why it takes none: the
        // user may be able to mend that (a file made read-only, say).
        const QString why =
            readOnlyReason ? u"This event cannot be changed: "_s + *readOnlyReason + u"."_s : u"Read-only calendar"_s;
        m_readOnly =
            new design::TextBlock(why, design::ODFont::body(11, design::FontWeight::medium), Theme::text3(), this);
        buttons->addWidget(m_readOnly, 1, Qt::AlignVCenter);
        m_close = new design::ODButton(u"Close"_s, std::nullopt, ODButtonKind::ghost, ODButtonSize::medium, false, this);
        buttons->addWidget(m_close);
        connect(m_close, &QAbstractButton::clicked, this, &EditorFooter::closeRequested);
        return;
    }
    // Delete is offered only for an event that already exists.
    if (existingEvent) {
        m_delete = new design::ODButton(u"Delete"_s, u"trash"_s, ODButtonKind::danger, ODButtonSize::medium, false, this);
        buttons->addWidget(m_delete);
        connect(m_delete, &QAbstractButton::clicked, this, &EditorFooter::deleteRequested);
    }
    // The stretch keeps Delete on the left and pushes Cancel and Save to the right.
    buttons->addStretch(1);
    m_cancel = new design::ODButton(u"Cancel"_s, std::nullopt, ODButtonKind::ghost, ODButtonSize::medium, false, this);
    m_save = new design::KeycapButton(existingEvent ? u"Save"_s : u"Add event"_s, std::nullopt, u"↩"_s,
                                      ODButtonKind::primary, ODButtonSize::medium, false, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    connect(m_cancel, &QAbstractButton::clicked, this, &EditorFooter::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, &EditorFooter::saveRequested);
    // The Return of the keycap with Ctrl, so that Return stays the text fields' own.
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
        // The shortcuts belong to the Save button and call click(), so they go through clicked and
        // saveRequested as a press would; QAbstractButton::click does nothing while the button is
        // disabled. Both the main Return and the keypad Enter are covered.
        auto* shortcut = new QShortcut(QKeySequence(keys), m_save);
        connect(shortcut, &QShortcut::activated, m_save, &QAbstractButton::click);
    }
}

void EditorFooter::setError(const std::optional<QString>& error) {
    m_error->setText(error.value_or(QString()));
    // An empty string still shows the row; only nullopt hides it.
    m_errorRow->setVisible(error.has_value());
}

QString EditorFooter::readOnlyText() const {
    return m_readOnly ? m_readOnly->text() : QString();
}

bool EditorFooter::showsError() const {
    // isHidden reads the row's own flag, so the answer does not depend on whether the footer
    // itself is on screen.
    return !m_errorRow->isHidden();
}

void EditorFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The sunken surface is filled here, since a plain QWidget paints no background of its own.
    painter.fillRect(rect(), design::toQColor(Theme::surfaceSunk()));
}

}  // namespace editor
