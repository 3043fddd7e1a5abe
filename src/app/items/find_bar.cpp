/*
 * Takes what the user types and passes it on as findTextChanged(), filtering nothing itself; the
 * numbers it shows are those handed to showCount(). The close button and Escape both end in
 * close().
 */
#include "items/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace pricelist::ui {

FindBar::FindBar(QWidget* parent)
    : QWidget(parent), m_entry(new QLineEdit(this)), m_count(new QLabel(this)), m_close(new QToolButton(this))
{
    m_entry->setAccessibleName(QStringLiteral("Find"));
    m_entry->setPlaceholderText(QStringLiteral("Find items by name"));
    m_entry->setClearButtonEnabled(true);
    m_count->setTextFormat(Qt::PlainText);
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAccessibleName(QStringLiteral("Close Find Bar"));
    m_close->setToolTip(QStringLiteral("Close Find Bar"));
    m_close->setAutoRaise(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_entry, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_close);

    connect(m_entry, &QLineEdit::textChanged, this, &FindBar::findTextChanged);
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
}

void FindBar::open()
{
    show();
    m_entry->setFocus(Qt::ShortcutFocusReason);
    m_entry->selectAll();
}

// Not an override: QWidget::close() isn't virtual, so a call through a QWidget pointer would skip
// the clearing. The empty findTextChanged() goes out before closed(), and only if there was text
// to clear.
void FindBar::close()
{
    // Clearing the entry tells the table to show every row again.
    m_entry->clear();
    hide();
    emit closed();
}

void FindBar::showCount(std::size_t shown, std::size_t all)
{
    // An empty entry narrows nothing, so the label goes blank; with text in it the label reads,
    // say, "3 of 120".
    m_count->setText(m_entry->text().isEmpty() ? QString() : QStringLiteral("%1 of %2").arg(shown).arg(all));
}

// The entry leaves Escape to its parent, which is this bar.
void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace pricelist::ui
