#pragma once

#include <QLocale>
#include <QString>

namespace pricelist::ui {

// The catalogue name ("de", "pt_BR", "zh_CN", ...) of the first of `locale`'s
// user-interface languages that the standard dialogs speak, or an empty text
// when none is one of them and the dialogs stay English.
QString dialogLanguage(const QLocale& locale);

// Installs the translations of the standard dialogs' texts for `locale`: Qt's
// own qtbase catalogue where it has one, then ours for the words it lacks.
// Replaces the translations a previous call installed. Returns the catalogue
// name used (empty for English).
QString installTranslators(const QLocale& locale);

}  // namespace pricelist::ui
