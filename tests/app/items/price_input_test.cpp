#include <QTest>

#include <cmath>
#include <limits>

#include "items/price_input.h"
#include "numbers/parse_float.h"

using pricelist::ui::parsePrice;

class PriceInputTest : public QObject {
    Q_OBJECT
private slots:
    void takesNumbers_data();
    void takesNumbers();
    void refusesWhatIsNoFiniteNumber_data();
    void refusesWhatIsNoFiniteNumber();
    void agreesWithParseFloatOnWhatANumberIs();
    void dropsWhatQtCallsSpaceAroundIt();
};

void PriceInputTest::takesNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("price");
    QTest::newRow("whole") << "200" << 200.0;
    QTest::newRow("spaces around") << " 200 " << 200.0;
    QTest::newRow("tab and no-break space around") << QStringLiteral("\t19.99\u00a0") << 19.99;
    QTest::newRow("trailing zero") << "150.50" << 150.5;
    QTest::newRow("negative") << "-5" << -5.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("underscores between digits") << "1_000.5" << 1000.5;
    QTest::newRow("hexadecimal") << "0x1.8p1" << 3.0;
    // parseFloat gives 0 for these and for junk alike: each is a written zero.
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("zero point zero") << "0.0" << 0.0;
    QTest::newRow("point zero") << ".0" << 0.0;
    QTest::newRow("zero point") << "0." << 0.0;
    QTest::newRow("zero with exponent") << "0e5" << 0.0;
    QTest::newRow("zero with underscores") << "0_0.0_0" << 0.0;
    QTest::newRow("hexadecimal zero") << "0x0p0" << 0.0;
    QTest::newRow("too small to hold") << "1e-400" << 0.0;
}

void PriceInputTest::takesNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, price);
    const std::optional<double> parsed = parsePrice(text);
    QVERIFY(parsed.has_value());
    QCOMPARE(*parsed, price);
}

void PriceInputTest::refusesWhatIsNoFiniteNumber_data()
{
    QTest::addColumn<QString>("text");
    for (const char* text :
         {"",     "   ",       "abc", "1,500", "Ksh 200", "200 abc", "2 00",    "$200", ".",     "-",
          "+",    "e5",        "1e",  "1e+",   "1e5.5",   "1.2.3",   "_1",      "1_",   "1__0",  "1_.5",
          "1._5", "1e_5",      "0x",  "0x1",   "0x1.8",   "0xp1",    "0x_1p0",  "0x1p", "0x1e1", "1p3",
          "inf",  "-Infinity", "nan", "NaN",   "1e400",   "-1e400",  "0x1p2000"}) {
        QTest::newRow(*text ? text : "empty") << QString::fromLatin1(text);
    }
}

void PriceInputTest::refusesWhatIsNoFiniteNumber()
{
    QFETCH(QString, text);
    QVERIFY(!parsePrice(text).has_value());
}

// Every text of up to five characters drawn from digits, point, exponent
// marks, signs, underscore and a letter. Writing each 0 as 1 keeps a text a
// number or not a number, and makes every number non-zero, so that parseFloat
// itself tells which texts are numbers: the price check must take exactly
// those, zeros included.
void PriceInputTest::agreesWithParseFloatOnWhatANumberIs()
{
    const QByteArray alphabet = "01.eE+-_a";
    QList<QByteArray> texts{QByteArray()};
    for (qsizetype start = 0; start < texts.size(); ++start) {
        if (texts[start].size() == 5) {
            continue;
        }
        for (char c : alphabet) {
            texts.append(texts[start] + c);
        }
    }
    int numbers = 0;
    for (const QByteArray& text : texts) {
        QByteArray ones = text;
        ones.replace('0', '1');
        const bool isNumber = pricelist::parseFloat(ones.toStdString()) != 0;
        numbers += isNumber;
        QVERIFY2(parsePrice(QString::fromLatin1(text)).has_value() == isNumber, text.constData());
    }
    QVERIFY(numbers > 1000);  // the alphabet does make numbers, zeros among them
}

// The price is read by the core's readPrice, which drops spaces itself so
// that the importer reads a price as the dialogs do. Every character around
// a price must be dropped exactly where Qt's trimmed() drops it.
void PriceInputTest::dropsWhatQtCallsSpaceAroundIt()
{
    int taken = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        // Made of code units: fromUcs4 would drop a U+FEFF as a byte order mark.
        const QChar units[] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
        const QString around = QChar::requiresSurrogates(c) ? QString(units, 2) : QString(QChar(char16_t(c)));
        const QString text = around + QStringLiteral("5") + around;
        const std::optional<double> qtReading = pricelist::parseNumber(text.trimmed().toStdString());
        const bool qtTakes = qtReading.has_value() && std::isfinite(*qtReading);
        taken += qtTakes;
        QVERIFY2(parsePrice(text).has_value() == qtTakes, qPrintable(QString::number(c, 16)));
    }
    // Qt's 25 spaces (tab to carriage return, space, NEL, no-break space and
    // Unicode's other space separators), and the ten digits, which make "555".
    QCOMPARE(taken, 35);
}

QTEST_GUILESS_MAIN(PriceInputTest)
#include "price_input_test.moc"
