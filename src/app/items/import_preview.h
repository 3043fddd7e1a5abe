#pragma once

#include <string_view>

class QWidget;

namespace pricelist::ui {

// Reads `bytes`, a file's or the clipboard's text, as a table of items and
// opens the "Import Items" preview over `w`: the rows to add with their
// prices as they will be stored, the refused lines and why, the counts, how
// the text was read, and for names already on the list the choice to add
// them again or to update their price. Nothing is stored before its
// "Import". A text with no table in it is an error instead.
void previewImport(QWidget* w, std::string_view bytes);

}  // namespace pricelist::ui
