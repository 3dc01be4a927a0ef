// Text a service, a file or a paste may bring to freeze the app: each benchmark up to the GUI
// pauses below takes one hostile shape at 10 Ki, 100 Ki and 1 Mi characters. The work may grow with
// the input, never with its square: bytes_per_second stays about the same (or grows, where only a
// bounded part is laid out) from 10 Ki to 1 Mi, and the fitted complexity reads N (or 1); a
// quadratic routine loses a factor of ten per step.
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"

#include "core/api/JXCommentObject.h"
#include "core/base/DataRoot.h"
#include "core/base/HTMLString.h"
#include "core/base/Navigator.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/model/DetailFilmObject.h"
#include "core/player/SrtParser.h"
#include "gui/account/RequestNewFilmViewController.h"
#include "gui/comments/JXCommentCustomView.h"
#include "gui/comments/JXCommentListModel.h"
#include "gui/comments/JXCommentListView.h"
#include "gui/detail/DetailTexts.h"
#include "gui/detail/JXDescriptionTableView.h"
#include "gui/detail/JXHeaderFilmDetailView.h"
#include "gui/downloads/JXLibFilmPages.h"
#include "gui/player/SubtitleLabel.h"
#include "gui/ui/style/JXColor.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

namespace {

void sizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(10 * 1024)->Arg(100 * 1024)->Arg(1024 * 1024);
    bench->Complexity()->Unit(benchmark::kMillisecond);
}

void report(benchmark::State &state)
{
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// A description of nothing but '&': each one could start an entity.
void BM_DecodeEntitiesOfAmpersands(benchmark::State &state)
{
    const QString html(int(state.range(0)), QLatin1Char('&'));
    for (auto _ : state)
        benchmark::DoNotOptimize(HTMLString::stringByDecodingHTMLEntities(html));
    report(state);
}
BENCHMARK(BM_DecodeEntitiesOfAmpersands)->Apply(sizes);

// The same through the description's HTML-to-text reading.
void BM_DescriptionToTextOfAmpersands(benchmark::State &state)
{
    const QString html = QStringLiteral("<p>a &amp; b")
                             .repeated(int(state.range(0)) / 12 + 1)
                             .left(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(html));
    report(state);
}
BENCHMARK(BM_DescriptionToTextOfAmpersands)->Apply(sizes);

// One subtitle line of nested tags, "<<<…>>>": each removed tag joins the next.
QString nestedTags(qsizetype length)
{
    const qsizetype half = length / 2;
    return QString(half, QLatin1Char('<')) + QString(length - half, QLatin1Char('>'));
}

void BM_SubtitlePlainTextOfNestedTags(benchmark::State &state)
{
    const QString line = nestedTags(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SrtParser::plainText(line));
    report(state);
}
BENCHMARK(BM_SubtitlePlainTextOfNestedTags)->Apply(sizes);

// A whole file: one cue whose text is the nested tags, with {\…} ones too.
void BM_SubtitleFileOfNestedTags(benchmark::State &state)
{
    const qsizetype length = state.range(0);
    const QByteArray file = "1\r\n00:00:01,000 --> 00:00:05,000\r\n"
        + (nestedTags(length / 2) + QStringLiteral("{\\").repeated(int(length / 6))
           + QString(length / 6, QLatin1Char('}')))
              .toUtf8()
        + "\r\nend\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(SrtParser::parse(file));
    report(state);
}
BENCHMARK(BM_SubtitleFileOfNestedTags)->Apply(sizes);

// Cues without the blank line between them: each must still be one cue.
void BM_SubtitleFileWithoutBlankLines(benchmark::State &state)
{
    QByteArray file;
    for (int i = 0; file.size() < state.range(0); ++i)
        file += QByteArray::number(i + 1) + "\n00:00:" + QByteArray::number(10 + i % 40)
            + ",000 --> 00:00:" + QByteArray::number(11 + i % 40) + ",000\n<i>line "
            + QByteArray::number(i) + "</i>\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(SrtParser::parse(file));
    state.counters["cues"] = double(SrtParser::parse(file).size());
    report(state);
}
BENCHMARK(BM_SubtitleFileWithoutBlankLines)->Apply(sizes);

// A film name without a space in a Library cell, painted once per iteration: the
// cell lays out only what it can show.
void BM_LibraryCellPaintOfLongName(benchmark::State &state)
{
    LibraryFilmCell cell(installedSeams());
    auto film = std::make_shared<LibraryFilm>();
    film->filmId = QStringLiteral("1001");
    film->name = QString(int(state.range(0)), QChar(0x1EC7)); // "ệ"
    cell.configCell(QVariant::fromValue(film));
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), cell.getSize().toSize());
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        cell.paint(&painter, option);
    }
    report(state);
}
BENCHMARK(BM_LibraryCellPaintOfLongName)->Apply(sizes);

// ---- GUI pauses at the answer cap's scale ----
// A service may send one text of millions of characters (an answer may be 16 MiB).
// Each benchmark below takes the user's steps with a text of 4,000,000 characters,
// each step with the layout and painting it causes, and reports the longest, in the
// GUI thread's CPU time (the machine's other load left out): "longest_step_ms",
// and "pause_per_100ms" against its goal (no pause over 100 ms).
constexpr int kHostileChars = 4'000'000;

double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs the steps in turn, each followed by the layouts it posted and a paint of
// the window, and returns the longest one in milliseconds.
double longestStep(QWidget &window, const QList<std::function<void()>> &steps)
{
    double longest = 0;
    for (const auto &step : steps) {
        const double start = threadCpuMs();
        step();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(window.grab());
        const double took = threadCpuMs() - start;
        if (qEnvironmentVariableIsSet("VOD_BENCH_STEPS"))
            fprintf(stderr, "step %d: %.1f ms\n", int(&step - steps.data()), took);
        longest = std::max(longest, took);
    }
    return longest;
}

// The counters hold the longest step of every iteration so far (the first one
// of a process may pay for memory the later ones reuse).
void reportPause(benchmark::State &state, double longest)
{
    state.SetIterationTime(longest / 1000.0);
    const double worst = std::max(longest, state.counters["longest_step_ms"].value);
    state.counters["longest_step_ms"] = worst;
    state.counters["pause_per_100ms"] = worst / 100.0;
}

std::shared_ptr<DetailFilmObject> filmWith(const QJsonObject &fields)
{
    QJsonObject data { { "id", "1001" },
                       { "name", "Up" },
                       { "name_vi", "Vút bay" },
                       { "year", "2009" },
                       { "type", 0 } };
    for (auto it = fields.begin(); it != fields.end(); ++it)
        data.insert(it.key(), *it);
    return std::make_shared<DetailFilmObject>(QJsonObject { { "code", 0 }, { "data", data } });
}

// The film page's header with a name of 4,000,000 characters: shown, then the
// window turned wider and back.
void BM_FilmPageNameOf4MChars(benchmark::State &state)
{
    const auto film = filmWith({ { "name", QString(kHostileChars, QChar(0x1EC7)) } });
    {
        // The first header of the process loads fonts and styles: not the name's cost.
        std::unique_ptr<JXHeaderFilmDetailView> warm(
            JXBaseView::drawJXView<JXHeaderFilmDetailView>(installedSeams()));
        warm->setDataForHeader(filmWith({ { "name", QString(8, QChar(0x1EC7)) } }));
        warm->grab();
    }
    for (auto _ : state) {
        std::unique_ptr<JXHeaderFilmDetailView> header(
            JXBaseView::drawJXView<JXHeaderFilmDetailView>(installedSeams()));
        header->resize(375, 400);
        header->show();
        const double longest
            = longestStep(*header,
                          { [&] { header->setDataForHeader(film); },
                            [&] { header->resize(768, 400); }, [&] { header->resize(375, 400); } });
        reportPause(state, longest);
    }
}
BENCHMARK(BM_FilmPageNameOf4MChars)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A description of 4,000,000 '&': the film shown with its short form, "read more"
// opened (the full text made by a worker, then taken in), the next passage asked
// twice, a wider window, and "Less".
void BM_ReadMoreOf4MAmpersands(benchmark::State &state)
{
    const auto film = filmWith({ { "description", QString(kHostileChars, QLatin1Char('&')) } });
    StubAppState appState;
    StubShell shell;
    Navigator navigator; // the defaults: nothing opens
    for (auto _ : state) {
        JXDescriptionTableView table(appSeams(appState, shell, navigator));
        table.resize(375, 667);
        table.show();
        const QString toggle = JXDescriptionText::kReadMoreScheme + QStringLiteral(":toggle");
        int shown = 0;
        const double longest = longestStep(
            table,
            { [&] { table.setDataForTable(film); }, [&] { table.handleDescriptionLink(toggle); },
              // The full text comes from a worker; taking it in is a step of its own.
              [&] {
                  while (!table.description().isFullReady())
                      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                  QCoreApplication::processEvents();
              },
              [&] { table.handleDescriptionLink(JXDescriptionText::kMorePassagesLink); },
              [&] { table.handleDescriptionLink(JXDescriptionText::kMorePassagesLink); },
              [&] { table.resize(768, 667); },
              [&] {
                  for (QLabel *label : table.descriptionPassages())
                      shown += label->isVisibleTo(&table) ? 1 : 0;
                  table.handleDescriptionLink(toggle);
              } });
        state.counters["passages_shown"] = shown;
        reportPause(state, longest);
    }
}
BENCHMARK(BM_ReadMoreOf4MAmpersands)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One comment of 4,000,000 characters in the film's comment list: the page that
// brings it, a narrower list, and the list scrolled over it.
void BM_CommentOf4MChars(benchmark::State &state)
{
    const QJsonObject item { { "id", "c1" },
                             { "comment", QStringLiteral("Phim hay ").repeated(kHostileChars / 9) },
                             { "user_name", QString(kHostileChars, QLatin1Char('n')) } };
    for (auto _ : state) {
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        auto *view = new JXCommentListView(installedSeams());
        scroll.setWidget(view);
        scroll.resize(375, 667);
        scroll.show();
        const auto records = JXCommentObject::createListDataFromListDict(QJsonArray { item });
        const double longest = longestStep(
            scroll,
            { [&] { view->model()->append(records.value_or(RecordList<JXCommentObject>())); },
              [&] { scroll.resize(320, 667); },
              [&] { scroll.verticalScrollBar()->setValue(200); } });
        reportPause(state, longest);
    }
}
BENCHMARK(BM_CommentOf4MChars)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A subtitle cue of 4,000,000 characters: shown, then the control bar shown and
// hidden over it twice (each move places the line again).
void BM_SubtitleCueOf4MChars(benchmark::State &state)
{
    const QString cue = QStringLiteral("lời thoại ").repeated(kHostileChars / 10);
    for (auto _ : state) {
        QWidget surface;
        surface.resize(667, 375);
        auto *label = new SubtitleLabel(&surface);
        surface.show();
        const double longest = longestStep(
            surface,
            { [&] { label->showText(cue); }, [&] { label->setCeilingOfBar(300); },
              [&] { label->setCeilingOfBar(-1); }, [&] { label->setCeilingOfBar(300); },
              [&] { label->showText(QString()); } });
        reportPause(state, longest);
    }
}
BENCHMARK(BM_SubtitleCueOf4MChars)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A paste of 4,000,000 characters into the text boxes the user writes in (the
// comment bar's field, the film request's text): pasted, a key typed after it, and
// the box made narrower. Arg 0: the comment bar, 1: the request form; arg 1: 0 for
// words, 1 for one letter carrying combining marks (one character to lay out).
void BM_PasteOf4MChars(benchmark::State &state)
{
    const bool request = state.range(0) == 1;
    const QString unit = state.range(1) == 0 ? QStringLiteral("Phim hay ") : QString(QChar(0x0301));
    QGuiApplication::clipboard()->setText(QStringLiteral("a")
                                          + unit.repeated(kHostileChars / unit.size()));
    StubShell shell; // the form's screen base asks the shell for its bars
    for (auto _ : state) {
        QWidget window;
        window.resize(375, 667);
        QWidget *box = nullptr;
        if (request) {
            auto *form = new RequestNewFilmViewController(installedSeams(), &window);
            form->setGeometry(window.rect());
            box = form->textView();
        } else {
            auto *bar = JXBaseView::drawJXView<JXCommentCustomView>(installedSeams(), &window);
            bar->prepareForHeader();
            bar->setGeometry(window.rect());
            box = bar->commentTextField();
        }
        window.show();
        box->setFocus();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        const double longest = longestStep(window,
                                           { [&] {
                                                if (auto *line = qobject_cast<QLineEdit *>(box))
                                                    line->paste();
                                                else
                                                    static_cast<QPlainTextEdit *>(box)->paste();
                                            },
                                             [&] { QCoreApplication::sendEvent(box, &key); },
                                             [&] { window.resize(320, 667); } });
        const QString held = request ? static_cast<QPlainTextEdit *>(box)->toPlainText()
                                     : static_cast<QLineEdit *>(box)->text();
        state.counters["bytes_kept"] = double(held.toUtf8().size());
        reportPause(state, longest);
    }
    QGuiApplication::clipboard()->clear();
}
BENCHMARK(BM_PasteOf4MChars)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("VOD_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    DataRoot::reload();
    UserDefaults::reload();
    JXColor::applyApplicationAppearance();
    DeviceProfile::setWindowSize({ 375, 667 });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
