// The yardstick for start-up: a bare Qt window of the program's size, shown
// and closed at once, started the same way as the program.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication a(argc, argv);
    QMainWindow w;
    w.resize(900, 600);
    w.show();
    QTimer::singleShot(0, &w, &QWidget::close);
    return a.exec();
}
