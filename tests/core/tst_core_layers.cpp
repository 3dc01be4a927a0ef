// The folders of src/core are layers: a file includes only its own folder and the
// folders below it, and nothing of the GUI. A new folder takes its place in kLayers.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Bottom first.
const QStringList kLayers = {
    QStringLiteral("base"), // settings, defaults, clock, data root, notifications, log
    QStringLiteral("device"), // device id, profile, reachability
    QStringLiteral("model"), // records built from answers, row shapes, text helpers
    QStringLiteral("net"), // the network policy point and its request log
    QStringLiteral("store"), // SQLite store
    QStringLiteral("account"), // login state, session token
    QStringLiteral("api"), // the signed client, its call families, response cache
    QStringLiteral("analytics"), // tracker, social client events
    QStringLiteral("downloads"), // download engine
    QStringLiteral("player"), // movie-player interface
    QStringLiteral("push"), // push inbox, hosted installation
    QStringLiteral("library"), // the user's lists: toggles, deletes, list sync
    QStringLiteral("application"), // launch layers, openers, crash reports
};

QString coreDir()
{
    return QStringLiteral(VOD_SOURCE_DIR "/src/core");
}

struct Include
{
    QString file; // relative to src/core
    int line;
    QString target; // as written
};

QList<Include> includesOf(const QString &root)
{
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^\">]+)[\">]"));
    QList<Include> out;
    QDirIterator it(root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int number = 0;
        while (!file.atEnd()) {
            const QString text = QString::fromUtf8(file.readLine());
            ++number;
            const QRegularExpressionMatch match = include.match(text);
            if (match.hasMatch())
                out.append({ QDir(root).relativeFilePath(path), number, match.captured(1) });
        }
    }
    return out;
}

// The core folder a quoted include lands in, or an empty text outside core.
QString folderOf(const QString &includer, const QString &target)
{
    const QDir core(coreDir());
    const QString sibling = QFileInfo(core.filePath(includer)).dir().filePath(target);
    for (const QString &candidate : { sibling, core.filePath(target) }) {
        if (QFileInfo::exists(candidate)) {
            const QString relative
                = core.relativeFilePath(QFileInfo(candidate).canonicalFilePath());
            if (relative.startsWith(QLatin1String("..")))
                return {};
            return relative.section(QLatin1Char('/'), 0, 0);
        }
    }
    return {};
}

} // namespace

class TestCoreLayers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFolderIsALayer()
    {
        const QDir core(coreDir());
        QVERIFY2(core.exists(), qPrintable(core.path()));
        const QStringList folders = core.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &folder : folders)
            QVERIFY2(kLayers.contains(folder),
                     qPrintable(QStringLiteral("src/core/%1 has no place in kLayers").arg(folder)));
        const QStringList loose
            = core.entryList({ QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files);
        QVERIFY2(loose.isEmpty(),
                 qPrintable(QStringLiteral("files outside a layer: ") + loose.join(u' ')));
    }

    void includesRunDownward()
    {
        QStringList faults;
        for (const Include &include : includesOf(coreDir())) {
            const QString from = include.file.section(QLatin1Char('/'), 0, 0);
            const QString to = folderOf(include.file, include.target);
            if (to.isEmpty())
                continue;
            if (kLayers.indexOf(to) > kLayers.indexOf(from))
                faults << QStringLiteral("%1:%2 %3 includes %4 (\"%5\")")
                              .arg(include.file)
                              .arg(include.line)
                              .arg(from, to, include.target);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void coreIncludesNoGui()
    {
        static const QRegularExpression widgets(
            QStringLiteral("^(QtWidgets/|QtSvgWidgets/|QtMultimediaWidgets/"
                           "|Q(Widget|Dialog|Label|Layout|Application|MainWindow|PushButton)\\b)"));
        const QDir gui(QStringLiteral(VOD_SOURCE_DIR "/src/gui"));
        QStringList faults;
        for (const Include &include : includesOf(coreDir())) {
            if (widgets.match(include.target).hasMatch()
                || QFileInfo::exists(gui.filePath(include.target)))
                faults << QStringLiteral("%1:%2 includes %3")
                              .arg(include.file)
                              .arg(include.line)
                              .arg(include.target);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestCoreLayers)
#include "tst_core_layers.moc"
