// The yardstick for start-up: a bare Qt window of the program's size, shown
// and closed at once, started the same way as the program; it says so on
// standard output once the window is shown.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication a(argc, argv);
    QMainWindow w;
    w.resize(900, 600);
    w.show();
    // Told the same way as by the program's start-up driver.
    std::printf("window shown\n");
    std::fflush(stdout);
    QTimer::singleShot(0, &w, &QWidget::close);
    return a.exec();
}
