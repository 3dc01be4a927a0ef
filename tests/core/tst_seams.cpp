// The screens are handed the application's seams (AppState, Shell, Navigator) by
// whoever builds them, through their constructors; the composition root (gui/app)
// and the kit (gui/ui), whose classes have no owner to ask, look them up. A few
// helpers of the screens still do, at most kMaxLookups in all: a new lookup over
// that fails here, with every lookup named.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr int kMaxLookups = 10;

// Each "X::current()" in the screens' files, as "file:line: X::current()".
QStringList lookupsInScreens()
{
    static const QRegularExpression lookup(QStringLiteral("\\b\\w+::current\\(\\)"));
    const QDir src(QStringLiteral(VOD_SOURCE_DIR "/src"));
    QStringList found;
    QDirIterator it(src.filePath(QStringLiteral("gui")),
                    { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = src.relativeFilePath(it.next());
        if (path.startsWith(QLatin1String("gui/app/")) || path.startsWith(QLatin1String("gui/ui/")))
            continue;
        QFile file(src.filePath(path));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return { path + QStringLiteral(": unreadable") };
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            for (QRegularExpressionMatchIterator match = lookup.globalMatch(line); match.hasNext();)
                found << QStringLiteral("%1:%2: %3")
                             .arg(path)
                             .arg(number)
                             .arg(match.next().captured());
        }
    }
    found.sort();
    return found;
}

} // namespace

class TestSeams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screensAreHandedTheirSeams()
    {
        QVERIFY(QDir(QStringLiteral(VOD_SOURCE_DIR "/src/gui/browse")).exists());
        const QStringList found = lookupsInScreens();
        QVERIFY2(found.size() <= kMaxLookups,
                 qPrintable(QStringLiteral("%1 lookups of a seam in the screens (at most %2); "
                                           "hand it in through the constructor:\n%3")
                                .arg(found.size())
                                .arg(kMaxLookups)
                                .arg(found.join(QLatin1Char('\n')))));
    }
};

QTEST_GUILESS_MAIN(TestSeams)
#include "tst_seams.moc"
