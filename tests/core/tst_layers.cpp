// The folders of src/core and of src/gui are layers: a file includes only its own
// folder and the folders below it in its tree's list. core never includes gui; gui
// may include any of core. Every include of the program's own headers names its
// library from the one include root, src/ ("core/<layer>/X.h", "gui/<layer>/X.h"),
// so a header of the same name in the other tree is never picked up instead.
// A new folder takes its place in its tree's list.
// gui/ui, the widget kit, is a library of its own (vod_ui) on the ground alone: it
// includes no core layer but base, and its library needs no other of the program's
// libraries than vod_base, which needs none; nor does it name the product: review
// mode, the update check or a class of the screens above it. Its files sit in
// floors by what they are ("gui/ui/<folder>/X.h"), none loose, each including only its
// own floor and those below it.
// core/playback is a library of its own too (vod_playback), the only one linking the
// media framework: the program loads it when it first plays, so no other folder
// includes it and nothing the program links at start needs the framework.
#include "support/SourceScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Bottom first.
const QStringList kCoreLayers = {
    QStringLiteral("base"), // settings, defaults, clock, data root, notifications, log, navigator
    QStringLiteral("device"), // device id, profile, reachability
    QStringLiteral("model"), // records built from answers, row shapes, text helpers
    QStringLiteral("net"), // the network policy point and its request log
    QStringLiteral("store"), // SQLite store
    QStringLiteral("account"), // login state, session token
    QStringLiteral("api"), // the signed client, its call families, response cache
    QStringLiteral("analytics"), // tracker, social client events
    QStringLiteral("downloads"), // download engine
    QStringLiteral("player"), // movie-player interface
    QStringLiteral("playback"), // the player over the media framework: loaded, never included
    QStringLiteral("push"), // push inbox, hosted installation
    QStringLiteral("library"), // the user's lists: toggles, deletes, list sync
    QStringLiteral("application"), // launch layers, openers, crash reports
};

// Bottom first. Comments sit below both screens that show them: the film page's
// list and the player's comment bar. The player stays above detail: it plays
// through the detail's hand-off and lists episodes in the detail's cells.
const QStringList kGuiLayers = {
    QStringLiteral("ui"), // the kit: bases, stack, bar, pager, popovers, alerts, the shell's seam
    QStringLiteral("seams"), // what the composition root hands every screen
    QStringLiteral("browse"), // home, top charts, film lists, search
    QStringLiteral("comments"), // the comment list, bar, replies, ratings, posting
    QStringLiteral("detail"), // film detail, its sections, the hand-off to the player
    QStringLiteral("player"), // the player page and its controls
    QStringLiteral("downloads"), // library, offline page, download screens
    QStringLiteral("account"), // login overlay, More, settings, profile
    QStringLiteral("app"), // the composition root: delegate, tab frame, update, navigator
};

// The kit's floors, bottom first. The ground floor holds what every widget stands on:
// the base view, layout helpers, the window controller, the focus and layer machinery;
// overlays and lists sit on it and the screens on top of them all.
const QStringList kKitFolders = {
    QStringLiteral("style"), // the palette, fonts, metrics, borders, scroll bars, sizes
    QStringLiteral("pictures"), // pictures by name and by address, and where they are fetched
    QStringLiteral("seams"), // what the application fills: the shell, use reports
    QStringLiteral("ground"), // base view, layout, window controller, focus, layers, back
    QStringLiteral("overlays"), // alerts, toasts, dimming, busy indicators
    QStringLiteral("lists"), // lists, grids, tables, their cells and refresh header
    QStringLiteral(
        "screens"), // screen bases, list controllers, the stack, the bar, the pager, popovers
};

QString srcDir()
{
    return QStringLiteral(VOD_SOURCE_DIR "/src");
}

// The least number of sources a scan reads under each folder of src (one anywhere
// else): a scan reading fewer has lost its folder, or most of it.
const QHash<QString, qsizetype> kLeastSources = {
    { QString(), 300 },
    { QStringLiteral("core"), 150 },
    { QStringLiteral("gui"), SourceScan::kLeastGuiSources },
    { QStringLiteral("gui/ui"), 50 },
    { QStringLiteral("gui/ui/style"), 8 },
    { QStringLiteral("gui/ui/seams"), 2 },
};

const QStringList &layersOf(const QString &tree)
{
    if (tree == QLatin1String("gui/ui"))
        return kKitFolders;
    return tree == QLatin1String("core") ? kCoreLayers : kGuiLayers;
}

struct Include
{
    QString file; // relative to src
    int line;
    QString target; // as written
    bool quoted;
};

// Each line of the files under root that match the patterns, with the file (relative to
// src) and the line's number; a folder read short adds its fault to faults.
template<typename Visit>
void forEachLine(const QString &root, const QStringList &patterns, QStringList &faults, Visit visit)
{
    QString folder = QDir(srcDir()).relativeFilePath(root);
    if (folder == QLatin1String("."))
        folder.clear();
    const SourceScan::Read read = SourceScan::read(root, kLeastSources.value(folder, 1), patterns);
    if (!read.fault.isEmpty())
        faults << read.fault;
    for (const SourceScan::Source &source : read.sources) {
        const QString file = folder.isEmpty() ? source.file : folder + u'/' + source.file;
        const QStringList lines = source.code.split(u'\n');
        for (int i = 0; i < lines.size(); ++i)
            visit(file, i + 1, lines.at(i));
    }
}

QList<Include> includesOf(const QString &root, QStringList &faults)
{
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^\">]+)[\">]"));
    QList<Include> out;
    forEachLine(root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, faults,
                [&out](const QString &file, int line, const QString &text) {
                    const QRegularExpressionMatch match = include.match(text);
                    if (match.hasMatch())
                        out.append({ file, line, match.captured(2),
                                     match.captured(1) == QLatin1String("\"") });
                });
    return out;
}

// The libraries an ELF shared object names as needed (DT_NEEDED), in order; empty with
// the reason in *error when the file is not a 64-bit little-endian ELF object.
QStringList neededLibraries(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    const QByteArray elf = file.readAll();
    const auto read = [&elf](quint64 at, int size) -> quint64 {
        if (at + quint64(size) > quint64(elf.size()))
            return 0;
        quint64 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(elf.at(qsizetype(at) + i));
        return value;
    };
    if (!elf.startsWith("\x7f"
                        "ELF")
        || read(4, 1) != 2 || read(5, 1) != 1) {
        *error = path + QStringLiteral(": not a 64-bit little-endian ELF object");
        return {};
    }
    const quint64 sections = read(0x28, 8);
    const quint64 entrySize = read(0x3A, 2);
    const quint64 count = read(0x3C, 2);
    const auto field = [&](quint64 index, int offset, int size) {
        return read(sections + index * entrySize + quint64(offset), size);
    };
    constexpr quint64 kDynamicSection = 6; // SHT_DYNAMIC
    constexpr quint64 kNeeded = 1; // DT_NEEDED
    QStringList needed;
    for (quint64 i = 0; i < count; ++i) {
        if (field(i, 0x04, 4) != kDynamicSection)
            continue;
        const quint64 table = field(i, 0x18, 8);
        const quint64 size = field(i, 0x20, 8);
        const quint64 strings = field(field(i, 0x28, 4), 0x18, 8);
        for (quint64 entry = table; entry + 16 <= table + size; entry += 16) {
            const quint64 tag = read(entry, 8);
            if (tag == 0)
                break;
            const quint64 name = strings + read(entry + 8, 8);
            if (tag == kNeeded && name < quint64(elf.size()))
                needed << QString::fromLatin1(elf.constData() + name);
        }
    }
    if (needed.isEmpty())
        *error = path + QStringLiteral(": no needed libraries found");
    return needed;
}

// The classes the gui layers above the kit define in their headers (forward
// declarations of others' classes aside).
QSet<QString> productClasses(QStringList &faults)
{
    static const QRegularExpression defined(
        QStringLiteral("^(?:class|struct)\\s+([A-Za-z_]\\w*)\\b(?!\\s*;)"));
    QSet<QString> names;
    const QDir gui(srcDir() + QStringLiteral("/gui"));
    for (const QString &layer : kGuiLayers) {
        if (layer == QLatin1String("ui"))
            continue;
        forEachLine(gui.filePath(layer), { QStringLiteral("*.h") }, faults,
                    [&names](const QString &, int, const QString &text) {
                        const QRegularExpressionMatch match = defined.match(text);
                        if (match.hasMatch())
                            names.insert(match.captured(1));
                    });
    }
    return names;
}

QString describe(const Include &include)
{
    return QStringLiteral("%1:%2 includes \"%3\"")
        .arg(include.file)
        .arg(include.line)
        .arg(include.target);
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFolderIsALayer_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::newRow("core") << QStringLiteral("core");
        QTest::newRow("gui") << QStringLiteral("gui");
        QTest::newRow("gui/ui") << QStringLiteral("gui/ui");
    }

    void everyFolderIsALayer()
    {
        QFETCH(QString, tree);
        const QDir root(srcDir() + QLatin1Char('/') + tree);
        QVERIFY2(root.exists(), qPrintable(root.path()));
        const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &layer : layersOf(tree))
            QVERIFY2(folders.contains(layer),
                     qPrintable(QStringLiteral("src/%1/%2 is missing").arg(tree, layer)));
        for (const QString &folder : folders)
            QVERIFY2(
                layersOf(tree).contains(folder),
                qPrintable(
                    QStringLiteral("src/%1/%2 has no place in the %1 layers").arg(tree, folder)));
        const QStringList loose
            = root.entryList({ QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files);
        QVERIFY2(loose.isEmpty(),
                 qPrintable(QStringLiteral("files outside a layer: ") + loose.join(u' ')));
    }

    // "core/<layer>/X.h", "gui/<layer>/X.h" or "gui/ui/<folder>/X.h" of a header that is
    // there; nothing bare, relative or spelled with angle brackets.
    void includesNameTheirLibrary()
    {
        static const QRegularExpression own(
            QStringLiteral("^(core|gui)/([A-Za-z]+)/(?:([A-Za-z]+)/)?[A-Za-z0-9_]+\\.h$"));
        const QDir src(srcDir());
        QStringList faults;
        for (const Include &include : includesOf(srcDir(), faults)) {
            const QRegularExpressionMatch match = own.match(include.target);
            if (!include.quoted) {
                if (include.target.startsWith(QLatin1String("core/"))
                    || include.target.startsWith(QLatin1String("gui/")))
                    faults << describe(include) + QStringLiteral(" in angle brackets");
                continue;
            }
            if (include.target.endsWith(QLatin1String(".moc")))
                continue;
            const bool kit = match.captured(1) == QLatin1String("gui")
                && match.captured(2) == QLatin1String("ui");
            const bool placed
                = kit ? kKitFolders.contains(match.captured(3)) : match.captured(3).isEmpty();
            if (!match.hasMatch() || !layersOf(match.captured(1)).contains(match.captured(2))
                || !placed || !QFileInfo::exists(src.filePath(include.target)))
                faults << describe(include);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void includesRunDownward_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::newRow("core") << QStringLiteral("core");
        QTest::newRow("gui") << QStringLiteral("gui");
        QTest::newRow("gui/ui") << QStringLiteral("gui/ui");
    }

    void includesRunDownward()
    {
        QFETCH(QString, tree);
        const QStringList &layers = layersOf(tree);
        // The layer is the path's part after the tree's own parts.
        const int at = int(tree.count(QLatin1Char('/'))) + 1;
        const QString prefix = tree + QLatin1Char('/');
        QStringList faults;
        for (const Include &include : includesOf(srcDir() + QLatin1Char('/') + tree, faults)) {
            const QStringList to = include.target.split(QLatin1Char('/'));
            if (!include.quoted || !include.target.startsWith(prefix) || to.size() < at + 2)
                continue;
            const QString from = include.file.section(QLatin1Char('/'), at, at);
            if (layers.indexOf(to.at(at)) > layers.indexOf(from))
                faults
                    << QStringLiteral("%1 (%2 above %3)").arg(describe(include), to.at(at), from);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The kit stands on the ground alone: of the core only base.
    void kitIncludesOnlyTheGround()
    {
        QStringList faults;
        for (const Include &include : includesOf(srcDir() + QStringLiteral("/gui/ui"), faults)) {
            if (include.target.startsWith(QLatin1String("core/"))
                && !include.target.startsWith(QLatin1String("core/base/")))
                faults << describe(include);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The style and the seams are what every other folder of the kit builds on: they
    // include none of it, so a colour or a seam never pulls in a screen or a list.
    void kitStyleAndSeamsStandAlone_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("style") << QStringLiteral("style");
        QTest::newRow("seams") << QStringLiteral("seams");
    }

    void kitStyleAndSeamsStandAlone()
    {
        QFETCH(QString, folder);
        const QString own = QStringLiteral("gui/ui/%1/").arg(folder);
        QStringList faults;
        for (const Include &include : includesOf(srcDir() + QLatin1Char('/') + own, faults)) {
            if (include.target.startsWith(QLatin1String("gui/ui/"))
                && !include.target.startsWith(own))
                faults << describe(include);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // What the ground's and the kit's libraries are linked with and what the built
    // files need of the program's own: the link, not the includes, is what keeps
    // product code out of them (the linker drops a library nothing uses, so both).
    void groundLibrariesLinkNoProduct_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("own");
        QTest::newRow("vod_base") << QStringLiteral("vod_base") << QStringLiteral(VOD_BASE_LIBRARY)
                                  << QStringList {};
        QTest::newRow("vod_ui") << QStringLiteral("vod_ui") << QStringLiteral(VOD_UI_LIBRARY)
                                << QStringList { QStringLiteral("vod_base") };
    }

    void groundLibrariesLinkNoProduct()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        QFETCH(QStringList, own);
        const auto ours = [](const QStringList &names, const QString &prefix) {
            QStringList found;
            for (const QString &name : names) {
                if (name.startsWith(prefix))
                    found << name;
            }
            return found;
        };

        QFile links(QStringLiteral(VOD_GROUND_LINKS));
        QVERIFY2(links.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(links.fileName()));
        QStringList linked;
        while (!links.atEnd()) {
            const QStringList line
                = QString::fromUtf8(links.readLine()).simplified().split(u' ', Qt::SkipEmptyParts);
            if (!line.isEmpty() && line.first() == target)
                linked = line.mid(1);
        }
        QVERIFY2(linked.contains(QStringLiteral("Qt6::Core"))
                     || linked.contains(QStringLiteral("vod_base")),
                 qPrintable(target + QStringLiteral(": ") + linked.join(u' ')));
        QStringList linkedOwn;
        for (const QString &name : ours(linked, QStringLiteral("vod")))
            linkedOwn << name.section(QStringLiteral("::@"), 0, 0);
        QCOMPARE(linkedOwn, own);

        QString error;
        const QStringList needed = neededLibraries(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(needed.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(needed.join(u' ')));
        QStringList neededOwn;
        for (const QString &name : ours(needed, QStringLiteral("libvod")))
            neededOwn << name.mid(3).section(u'.', 0, 0);
        QCOMPARE(neededOwn, own);
    }

    // The kit is the product's ground, not a part of it: what it does differently
    // for the product comes in through its settings and seams.
    void kitNamesNoProduct()
    {
        static const QRegularExpression state(
            QStringLiteral("review[\\s_]*mode|isReview|check[\\s_]*update|update[\\s_]*check"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression word(QStringLiteral("[A-Za-z_]\\w*"));
        QStringList faults;
        const QSet<QString> classes = productClasses(faults);
        QVERIFY2(classes.contains(QStringLiteral("AppDelegate")), "no product class found");
        forEachLine(srcDir() + QStringLiteral("/gui/ui"),
                    { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, faults,
                    [&](const QString &file, int line, const QString &text) {
                        const QString place = QStringLiteral("%1:%2").arg(file).arg(line);
                        const QRegularExpressionMatch mode = state.match(text);
                        if (mode.hasMatch())
                            faults << place + QStringLiteral(" names \"") + mode.captured() + u'"';
                        for (const QRegularExpressionMatch &name : word.globalMatch(text)) {
                            if (classes.contains(name.captured()))
                                faults << place + QStringLiteral(" names ") + name.captured();
                        }
                    });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The screens are handed the application's seams (AppState, Shell, Navigator) by
    // whoever builds them, through their constructors; the composition root (gui/app)
    // and the kit (gui/ui), whose classes have no owner to ask, look them up. The
    // screens' few remaining lookups are listed, each with its reason.
    void screensAreHandedTheirSeams()
    {
        const QStringList faults = SourceScan::seamFaults(srcDir() + QStringLiteral("/gui"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The screens' calls to the program's singletons, file by file, each with its
    // reason: one more, or one fewer, changes the list.
    void screensCallListedSingletons()
    {
        const QStringList faults = SourceScan::singletonFaults(srcDir() + QStringLiteral("/gui"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void onlyThePlaybackLibraryIncludesItself()
    {
        QStringList faults;
        for (const Include &include : includesOf(srcDir(), faults)) {
            if (include.target.startsWith(QLatin1String("core/playback/"))
                && !include.file.startsWith(QLatin1String("core/playback/")))
                faults << describe(include);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // What the program links at start needs none of the media framework's libraries
    // (each would bring its own dozens) nor the playback library.
    void startLinksNoMedia_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("vod") << QStringLiteral(VOD_PROGRAM);
        QTest::newRow("vod_gui") << QStringLiteral(VOD_GUI_LIBRARY);
        QTest::newRow("vod_core") << QStringLiteral(VOD_CORE_LIBRARY);
        QTest::newRow("vod_ui") << QStringLiteral(VOD_UI_LIBRARY);
        QTest::newRow("vod_base") << QStringLiteral(VOD_BASE_LIBRARY);
    }

    void startLinksNoMedia()
    {
        QFETCH(QString, file);
        static const QRegularExpression media(
            QStringLiteral("^lib(Qt6Multimedia|gst|swscale|avutil|avcodec|avformat|vod_playback)"));
        QString error;
        const QStringList needed = neededLibraries(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(needed.filter(media).isEmpty(), qPrintable(needed.join(u' ')));
    }

    void coreIncludesNoGui()
    {
        static const QRegularExpression widgets(
            QStringLiteral("^(QtWidgets/|QtSvgWidgets/|QtMultimediaWidgets/"
                           "|Q(Widget|Dialog|Label|Layout|Application|MainWindow|PushButton)\\b)"));
        QStringList faults;
        for (const Include &include : includesOf(srcDir() + QStringLiteral("/core"), faults)) {
            if (widgets.match(include.target).hasMatch()
                || include.target.startsWith(QLatin1String("gui/")))
                faults << describe(include);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
