// The anchors for the program's launch and its memory at rest: a bare window of the
// phone's size with one label, in a program that loads nothing else.
//   (no argument)   shown and left alone for a second; prints its private memory.
//   --first-paint   prints when its first paint was over (on the system-wide clock)
//                   and quits.
#include "../BenchMeters.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

// Notes the window's first paint once it is over, that is handed to the window system.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                printf("BARE_FIRST_PAINT %.3f\n", monotonicMs());
                fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool firstPaint = argc > 1 && qstrcmp(argv[1], "--first-paint") == 0;
    FirstPaint watch;
    if (firstPaint)
        app.installEventFilter(&watch);
    QWidget window;
    window.resize(375, 667);
    auto *label = new QLabel(QStringLiteral("Nổi bật"), &window);
    label->move(20, 20);
    window.show();
    if (!firstPaint) {
        QTimer::singleShot(1000, &app, [] {
            printf("BARE_IDLE %.2f %.2f\n", privateMiB(), rssMiB());
            fflush(stdout);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
