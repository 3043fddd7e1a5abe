// The first window on a screen smaller than its size: where it goes, and the
// window itself on such a screen (1280 by 800 pixels at 150 %: 853 by 533
// units, the screen this suite's test runs on; see CMakeLists.txt).
#include <QScreen>
#include <QTest>

#include <memory>
#include <optional>

#include "main_window.h"
#include "scratch_store.h"
#include "screen_fit.h"

using namespace pricelist;

// Checks where the first window goes when the screen cannot hold 900 by 600. The fittedGeometry
// rows feed work areas and frame margins to fittedWindowGeometry; an empty optional means that the
// size stays as specified. The last test then opens a real MainWindow on a small screen and
// compares its outer frame with the work area. This declaration lets the optional rectangle travel
// through QTest's data columns, which store their values by metatype.
Q_DECLARE_METATYPE(std::optional<QRect>)

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_store = std::make_unique<testing::ScratchStore>(); }
    void cleanup() { m_store.reset(); }

    void fittedGeometry_data();
    void fittedGeometry();
    void firstWindowOnASmallScreen();

private:
    std::unique_ptr<testing::ScratchStore> m_store;
};

void ScreenFitTest::fittedGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<std::optional<QRect>>("expected");
    // Left, top, right and bottom: the frame takes 16 units of width and 39 of height.
    const QMargins frame(8, 31, 8, 8);
    // 900 by 600 is wanted in every row.
    QTest::newRow("a large screen: as specified")
        << QRect(0, 0, 1920, 1040) << frame << std::optional<QRect>();
    // The frame does not count in this decision: 900 by 600 plus margins would overflow, yet
    // nothing is changed.
    QTest::newRow("exactly the work area: as specified")
        << QRect(0, 0, 900, 600) << frame << std::optional<QRect>();
    // The result excludes the frame: 853 - 16 = 837 and 501 - 39 = 462, placed at (8, 31) so that
    // the frame starts in the corner.
    QTest::newRow("1280 at 150 %: the whole work area")
        << QRect(0, 0, 853, 501) << frame << std::optional<QRect>(QRect(8, 31, 837, 462));
    QTest::newRow("too narrow only: as high as wanted")
        << QRect(0, 0, 800, 1000) << frame << std::optional<QRect>(QRect(8, 31, 784, 600));
    // Each direction shrinks on its own: the height becomes 560 - 39 = 521 and the width stays
    // 900.
    QTest::newRow("too low only: as wide as wanted")
        << QRect(0, 0, 1600, 560) << frame << std::optional<QRect>(QRect(8, 31, 900, 521));
    // The work area's origin is added to the margins: 1920 + 8 = 1928 and 40 + 31 = 71.
    QTest::newRow("a second screen, taskbar above")
        << QRect(1920, 40, 853, 493) << frame << std::optional<QRect>(QRect(1928, 71, 837, 454));
    QTest::newRow("no frame known") << QRect(0, 0, 853, 533) << QMargins()
                                    << std::optional<QRect>(QRect(0, 0, 853, 533));
}

void ScreenFitTest::fittedGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(std::optional<QRect>, expected);
    QCOMPARE(ui::fittedWindowGeometry(QSize(900, 600), available, frame), expected);
}

void ScreenFitTest::firstWindowOnASmallScreen()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // On a wider screen the checks below would say nothing about fitting, so the test fails here
    // with the reason.
    QVERIFY2(available.width() < 900, "this test needs a screen narrower than the window");
    ui::MainWindow w(QUrl(QStringLiteral("https://www.zuduvadozur.example/contact")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
#ifdef _WIN32
    // Abort ends the test at the expected failure, so the position and width checks are not
    // reached.
    QEXPECT_FAIL("",
                 "under Wine the tabs' minimum width exceeds 900 (986 here): Wine's default font and the "
                 "Windows style make the content wider than any screen this narrow",
                 Abort);
#endif
    QVERIFY2(available.contains(w.frameGeometry()), "the window, frame included, lies inside the work area");
    QCOMPARE(w.frameGeometry().topLeft(), available.topLeft());
    // The width must fill the work area exactly, while the height is only bounded by the
    // containment check above.
    QCOMPARE(w.frameGeometry().width(), available.width());
}

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
