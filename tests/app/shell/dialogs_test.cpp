// The error and information dialogs: what the real message boxes show, and
// the words that follow the user's language.
#include <QLocale>
#include <QTest>
#include <QWidget>

#include "dialogs.h"
#include "message_box.h"
#include "translations.h"

using pricelist::testing::answerMessageBox;
using pricelist::testing::SeenMessageBox;

// Opens the real error and information boxes and compares what they showed with the expected
// words. A test hands the opening call to answerMessageBox as a lambda and then checks the
// returned SeenMessageBox, which holds the box's parent, icon, title, text and buttons. Language
// is tested at two levels: dialogLanguage checks which catalogue a locale selects, and
// translatedWords installs the translators and reads the resulting boxes. Installed translators
// act on the whole application, so cleanup resets them to the C locale.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this after each test function and each data row, so a language installed by one
    // row cannot reach the next.
    void cleanup() { pricelist::ui::installTranslators(QLocale::c()); }

    void errorDialog_data();
    void errorDialog();
    void informationDialog();
    void dialogLanguage_data();
    void dialogLanguage();
    void translatedWords_data();
    void translatedWords();

private:
    // Serves only as the boxes' parent and is never shown. As a widget member it needs a
    // QApplication first; QTEST_MAIN creates that before the test object.
    QWidget m_window;
};

void DialogsTest::errorDialog_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    QTest::newRow("sqlite") << "no such table: business"
                            << "No such table: business";
    QTest::newRow("already upper") << "Open Pricelist.pdf: denied"
                                   << "Open Pricelist.pdf: denied";
    // A letter outside ASCII is raised too: é becomes É.
    QTest::newRow("accented") << QStringLiteral("échec") << QStringLiteral("Échec");
    QTest::newRow("starts with a digit") << "3 rows"
                                         << "3 rows";
    // There is no first letter to raise here, so the text must stay empty.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("looks like markup") << "<b>bold</b> name"
                                       << "<b>bold</b> name";
}

void DialogsTest::errorDialog()
{
    QFETCH(QString, error);
    QFETCH(QString, shown);
    const SeenMessageBox seen = answerMessageBox([&] { pricelist::ui::showError(&m_window, error); });
    // Checked first, so a box that never came up fails here and not as a wrong parent or title.
    QVERIFY(seen.appeared);
    QCOMPARE(seen.parent, &m_window);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QCOMPARE(seen.text, shown);
    // The text reads back the same in either format, so the markup row needs this check to prove
    // that the tags appear as typed characters.
    QCOMPARE(seen.textFormat, Qt::PlainText);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
}

void DialogsTest::informationDialog()
{
    const SeenMessageBox seen = answerMessageBox(
        [&] { pricelist::ui::showInformation(&m_window, "Saved", "business details saved"); });
    QVERIFY(seen.appeared);
    QCOMPARE(seen.parent, &m_window);
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.title, QStringLiteral("Saved"));
    // Only errors get their first letter raised.
    QCOMPARE(seen.text, QStringLiteral("business details saved"));
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
}

void DialogsTest::dialogLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("German") << "de_DE"
                            << "de";
    // A regional variant shares the catalogue of its language: de_AT gives "de", just like de_DE.
    QTest::newRow("Austrian German") << "de_AT"
                                     << "de";
    QTest::newRow("Brazilian Portuguese") << "pt_BR"
                                          << "pt_BR";
    // The Portuguese catalogue belongs to Brazil alone. Portugal gets the empty string, which
    // stands for no catalogue.
    QTest::newRow("Portuguese of Portugal") << "pt_PT"
                                            << "";
    QTest::newRow("simplified Chinese") << "zh_CN"
                                        << "zh_CN";
    // Chinese goes by script, not by country: Singapore writes simplified characters and shares
    // zh_CN, while Taiwan below writes traditional ones and gets none.
    QTest::newRow("simplified Chinese, Singapore") << "zh_SG"
                                                   << "zh_CN";
    QTest::newRow("traditional Chinese") << "zh_TW"
                                         << "";
    QTest::newRow("Tamil") << "ta_IN"
                           << "ta";
    QTest::newRow("English") << "en_GB"
                             << "";
    QTest::newRow("Korean") << "ko_KR"
                            << "";
    QTest::newRow("C") << "C"
                       << "";
}

void DialogsTest::dialogLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, catalogue);
    QCOMPARE(pricelist::ui::dialogLanguage(QLocale(locale)), catalogue);
}

void DialogsTest::translatedWords_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("ok");
    QTest::newRow("cs") << "cs_CZ"
                        << "Chyba"
                        << "OK";
    QTest::newRow("de") << "de_DE"
                        << "Fehler"
                        << "OK";
    QTest::newRow("el") << "el_GR" << QStringLiteral("Σφάλμα") << QStringLiteral("Εντάξει");
    // "Error" is the same word in Spanish and English, so only the button "Aceptar" proves that
    // this row was translated.
    QTest::newRow("es") << "es_ES"
                        << "Error"
                        << "Aceptar";
    QTest::newRow("fr") << "fr_FR"
                        << "Erreur"
                        << "OK";
    QTest::newRow("pl") << "pl_PL" << QStringLiteral("Błąd") << "OK";
    QTest::newRow("pt_BR") << "pt_BR"
                           << "Erro"
                           << "OK";
    QTest::newRow("ru") << "ru_RU" << QStringLiteral("Ошибка") << "OK";
    QTest::newRow("sv") << "sv_SE"
                        << "Fel"
                        << "OK";
    QTest::newRow("ta") << "ta_IN" << QStringLiteral("பிழை") << QStringLiteral("சரி");
    QTest::newRow("uk") << "uk_UA" << QStringLiteral("Помилка") << "OK";
    QTest::newRow("zh_CN") << "zh_CN" << QStringLiteral("错误") << QStringLiteral("确定");
    // Qt speaks Korean, but the dialogs do not: they stay English.
    QTest::newRow("ko stays English") << "ko_KR"
                                      << "Error"
                                      << "OK";
}

void DialogsTest::translatedWords()
{
    QFETCH(QString, locale);
    QFETCH(QString, error);
    QFETCH(QString, ok);
    // Must come before either box opens, so that both are built with this row's language.
    pricelist::ui::installTranslators(QLocale(locale));

    const SeenMessageBox failure =
        answerMessageBox([&] { pricelist::ui::showError(&m_window, "disk full"); });
    QCOMPARE(failure.title, error);
    // Only the title and button are translated; the message keeps its English words and just has
    // its first letter raised.
    QCOMPARE(failure.text, QStringLiteral("Disk full"));
    QCOMPARE(failure.buttons, QStringList{ok});

    // The program's own titles and messages stay English.
    const SeenMessageBox success = answerMessageBox(
        [&] { pricelist::ui::showInformation(&m_window, "Saved", "Business details saved"); });
    QCOMPARE(success.title, QStringLiteral("Saved"));
    // The button follows the language even on a box whose title does not.
    QCOMPARE(success.buttons, QStringList{ok});
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
