// The anchor for the program's memory at rest: a bare window of the phone's size
// with one label, shown and left alone for a second; prints its private memory.
#include "../BenchMeters.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(375, 667);
    auto *label = new QLabel(QStringLiteral("Nổi bật"), &window);
    label->move(20, 20);
    window.show();
    QTimer::singleShot(1000, &app, [] {
        printf("BARE_IDLE %.2f %.2f\n", privateMiB(), rssMiB());
        fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
