#pragma once

class QWidget;

namespace pricelist::ui {

// The Add Item action: opens a new modal "Add Item" dialog over `w`.
void showAddItemDialog(QWidget* w);

// Opens a new modal "Edit Item" dialog for entry `index` of `items`.
void openDialog(int index);

}  // namespace pricelist::ui
