#include "widget_finders.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "items/price_list_table.h"

namespace pricelist::testing {

QDialog* visibleDialog(QWidget* window)
{
    QDialog* found = nullptr;
    for (QDialog* dialog : window->findChildren<QDialog*>()) {
        if (!dialog->isVisible()) {
            continue;
        }
        if (found) {
            qFatal("more than one dialog open");
        }
        found = dialog;
    }
    return found;
}

QLineEdit* entryFor(QWidget* dialog, const QString& label)
{
    for (QLabel* candidate : dialog->findChildren<QLabel*>()) {
        if (candidate->text() == label) {
            return qobject_cast<QLineEdit*>(candidate->buddy());
        }
    }
    return nullptr;
}

QPushButton* buttonWithText(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

QPushButton* rowButton(int row, const QString& name)
{
    QWidget* viewport = ui::priceListTable->viewport();
    for (QPushButton* button : viewport->findChildren<QPushButton*>()) {
        if (button->accessibleName() != name || !button->isVisible()) {
            continue;
        }
        const QPoint centre = button->mapTo(viewport, button->rect().center());
        if (viewport->rect().contains(centre) && ui::priceListTable->rowAt(centre.y()) == row) {
            return button;
        }
    }
    return nullptr;
}

void retype(QLineEdit* entry, const QString& text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, text);
}

}  // namespace pricelist::testing
