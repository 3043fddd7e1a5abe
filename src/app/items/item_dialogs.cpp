#include "items/item_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "dialogs.h"
#include "items/price_input.h"
#include "items/price_list_table.h"
#include "store/store.h"
#include "text_entry.h"

namespace pricelist::ui {
namespace {

// What a submit of an item dialog reads.
struct ItemForm {
    QDialog* dialog;
    QLineEdit* itemEntry;
    QLineEdit* priceEntry;
    QPushButton* submit;
};

// Return in an entry must not press a button, so neither button is, or may
// become, the dialog's default button.
QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A new dialog over `parent` with a form of two entries, the form's
// "Submit" button and "Cancel". The dialog goes when it closes; Escape and
// the window's close button close it as "Cancel" does, and none stores anything.
ItemForm makeItemDialog(QWidget* parent, const QString& title, const QString& itemLabel)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);

    auto* itemEntry = makeTextEntry(dialog);
    auto* priceEntry = makeTextEntry(dialog);
    auto* form = new QFormLayout;
    form->addRow(itemLabel, itemEntry);
    form->addRow(QStringLiteral("Price"), priceEntry);

    auto* submit = plainButton(QStringLiteral("Submit"), dialog);
    auto* cancel = plainButton(QStringLiteral("Cancel"), dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    dialog->resize(400, 200);
    return {dialog, itemEntry, priceEntry, submit};
}

// The price to store, or nothing after telling the user why not. A text that
// is not a number would become 0 and print as a free item.
std::optional<double> priceOrError(QWidget* w, const QString& text)
{
    std::optional<double> price = parsePrice(text);
    if (!price) {
        showError(w, QStringLiteral("price must be a number"));
    }
    return price;
}

void submitNewItem(QWidget* w, const QString& name, const QString& priceText)
{
    if (name.isEmpty() || priceText.isEmpty()) {
        showError(w, QStringLiteral("all fields are required"));
        return;
    }
    const std::optional<double> price = priceOrError(w, priceText);
    if (!price) {
        return;
    }
    if (Status stored = addItem(name.toStdString(), *price); !stored) {
        showError(w, QString::fromStdString(stored.message()));
        return;
    }
    itemsChanged();
    showInformation(w, QStringLiteral("Success"), QStringLiteral("Item added successfully"));
}

void submitItemChange(QWidget* w, const Item& it, const QString& name, const QString& priceText)
{
    const std::optional<double> price = priceOrError(w, priceText);
    if (!price) {
        return;
    }
    const Result<ItemChange> stored = changeItem(it.ID, storedText(name, it.Item), *price);
    if (!stored) {
        showError(w, QString::fromStdString(stored.message()));
        return;
    }
    // Another copy of the program may have deleted the entry: the table then
    // shows what is stored.
    itemsChanged();
    if (*stored == ItemChange::NoLongerStored) {
        showError(w, QStringLiteral("this item no longer exists"));
        return;
    }
    showInformation(w, QStringLiteral("Updated"), QStringLiteral("Item updated successfully"));
}

// The main window: the one that holds the items table.
QWidget* mainWindow()
{
    return priceListTable ? priceListTable->window() : QApplication::activeWindow();
}

}  // namespace

void showAddItemDialog(QWidget* w)
{
    const ItemForm form = makeItemDialog(w, QStringLiteral("Add Item"), QStringLiteral("Item Name"));
    form.itemEntry->setPlaceholderText(QStringLiteral("Sugar 1kg"));
    form.priceEntry->setPlaceholderText(QStringLiteral("200"));
    QObject::connect(form.submit, &QPushButton::clicked, form.dialog,
                     [w, form] { submitNewItem(w, form.itemEntry->text(), form.priceEntry->text()); });
    form.dialog->open();
}

void openDialog(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return;
    }
    QWidget* w = mainWindow();
    // A copy: the dialog keeps its entry's ID across the reloads its submits cause.
    const Item it = items[static_cast<std::size_t>(index)];
    const ItemForm form = makeItemDialog(w, QStringLiteral("Edit Item"), QStringLiteral("Item"));
    form.itemEntry->setText(QString::fromStdString(it.Item));
    form.priceEntry->setText(QString::fromStdString(it.Price));
    QObject::connect(form.submit, &QPushButton::clicked, form.dialog, [w, it, form] {
        submitItemChange(w, it, form.itemEntry->text(), form.priceEntry->text());
    });
    form.dialog->open();
}

}  // namespace pricelist::ui
