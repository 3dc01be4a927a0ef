// Text a service or a file may send to freeze the app: each benchmark takes one
// hostile shape at 10 Ki, 100 Ki and 1 Mi characters. The work may grow with the
// input, never with its square: bytes_per_second stays about the same (or grows,
// where only a bounded part is laid out) from 10 Ki to 1 Mi, and the fitted
// complexity reads N (or 1); a quadratic routine loses a factor of ten per step.
#include "core/base/DataRoot.h"
#include "core/base/HTMLString.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/player/SrtParser.h"
#include "gui/downloads/JXLibFilmPages.h"
#include "gui/ui/JXColor.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
    LibraryFilmCell cell;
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
