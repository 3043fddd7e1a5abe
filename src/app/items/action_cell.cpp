#include "items/action_cell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

#include "store/store.h"

namespace pricelist::ui {
namespace {

QPushButton* iconButton(const QString& iconPath, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(QIcon(iconPath), QString(), parent);
    // The button shows only an icon: its name is what screen readers read out.
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

ActionCell::ActionCell(QWidget* parent) : QWidget(parent)
{
    m_actionBox = new QWidget(this);
    m_editBtn =
        iconButton(QStringLiteral(":/items/icons/document_create.png"), QStringLiteral("Edit"), m_actionBox);
    m_delBtn = iconButton(QStringLiteral(":/items/icons/delete.png"), QStringLiteral("Delete"), m_actionBox);

    auto* buttons = new QHBoxLayout(m_actionBox);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_editBtn);
    buttons->addWidget(m_delBtn);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_actionBox);

    connect(m_editBtn, &QPushButton::clicked, this, &ActionCell::editShownItem);
    connect(m_delBtn, &QPushButton::clicked, this, &ActionCell::deleteShownItem);
    m_delBtn->installEventFilter(this);
    m_actionBox->hide();
}

void ActionCell::showRow(int row)
{
    const bool isEntry = row >= 1 && static_cast<std::size_t>(row) <= items.size();
    showEntry(row, isEntry ? std::optional(static_cast<std::size_t>(row) - 1) : std::nullopt);
}

void ActionCell::showEntry(int row, std::optional<std::size_t> entry)
{
    const bool isEntry = row >= 1 && entry && *entry < items.size();
    m_row = isEntry ? row : 0;
    m_dataRow = isEntry ? items[*entry] : Item{};
    // Many rows have an "Edit" button; the entry's name tells a screen reader
    // user which one this is.
    const QString entryName = QString::fromStdString(m_dataRow.Item);
    if (m_editBtn->accessibleDescription() != entryName) {
        m_editBtn->setAccessibleDescription(entryName);
        m_delBtn->setAccessibleDescription(entryName);
    }
    m_actionBox->setVisible(isEntry);
}

// The second press of a double-click on the delete button would land on the
// entry that the first click's delete moved up under the pointer: a
// double-click deletes one entry, not two.
bool ActionCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_delBtn && event->type() == QEvent::MouseButtonDblClick) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ActionCell::editShownItem()
{
    if (m_row >= 1) {
        emit editRequested(m_row);
    }
}

void ActionCell::deleteShownItem()
{
    if (m_row >= 1) {
        emit deleteRequested(m_dataRow);
    }
}

}  // namespace pricelist::ui
