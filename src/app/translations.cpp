#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace pricelist::ui {
namespace {

// Only the words of the error and information dialogs ("Error", "OK") are
// translated, and only into these languages; every other text is English.
struct Catalogue {
    QLocale::Language language;
    const char* name;
};
constexpr Catalogue catalogues[] = {
    {QLocale::Czech, "cs"},   {QLocale::German, "de"}, {QLocale::Greek, "el"},     {QLocale::English, "en"},
    {QLocale::Spanish, "es"}, {QLocale::French, "fr"}, {QLocale::Polish, "pl"},    {QLocale::Russian, "ru"},
    {QLocale::Swedish, "sv"}, {QLocale::Tamil, "ta"},  {QLocale::Ukrainian, "uk"},
};

QString supportedCatalogue(const QLocale& locale)
{
    // Of Portuguese only Brazil's, of Chinese only the simplified script.
    if (locale.language() == QLocale::Portuguese) {
        return locale.territory() == QLocale::Brazil ? QStringLiteral("pt_BR") : QString();
    }
    if (locale.language() == QLocale::Chinese) {
        return locale.script() == QLocale::SimplifiedHanScript ? QStringLiteral("zh_CN") : QString();
    }
    for (const Catalogue& catalogue : catalogues) {
        if (catalogue.language == locale.language()) {
            return QString::fromLatin1(catalogue.name);
        }
    }
    return {};
}

struct InstalledTranslators {
    std::unique_ptr<QTranslator> qtbase;
    std::unique_ptr<QTranslator> ours;
};

InstalledTranslators& installed()
{
    static InstalledTranslators translators;
    return translators;
}

// Qt's catalogues sit in Qt's translations folder, or, in an installed copy of
// the program, in a "translations" folder beside the executable.
std::unique_ptr<QTranslator> loadQtBase(const QString& catalogue)
{
    auto translator = std::make_unique<QTranslator>();
    const QString file = QStringLiteral("qtbase_") + catalogue;
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
        if (translator->load(file, folder)) {
            return translator;
        }
    }
    return nullptr;
}

std::unique_ptr<QTranslator> loadOurs(const QString& catalogue)
{
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral(":/i18n/pricelist_") + catalogue)) {
        return translator;
    }
    return nullptr;
}

void install(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> translator)
{
    if (slot) {
        QCoreApplication::removeTranslator(slot.get());
    }
    slot = std::move(translator);
    if (slot) {
        QCoreApplication::installTranslator(slot.get());
    }
}

}  // namespace

QString dialogLanguage(const QLocale& locale)
{
    for (const QString& name : locale.uiLanguages()) {
        const QString catalogue = supportedCatalogue(QLocale(name));
        if (!catalogue.isEmpty()) {
            return catalogue == QLatin1String("en") ? QString() : catalogue;
        }
    }
    return {};
}

QString installTranslators(const QLocale& locale)
{
    const QString catalogue = dialogLanguage(locale);
    InstalledTranslators& translators = installed();
    // Installed last, ours is asked first; it only holds what qtbase lacks.
    install(translators.qtbase, catalogue.isEmpty() ? nullptr : loadQtBase(catalogue));
    install(translators.ours, catalogue.isEmpty() ? nullptr : loadOurs(catalogue));
    return catalogue;
}

}  // namespace pricelist::ui
