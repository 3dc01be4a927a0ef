#include "api/JXAPIEngineer.h"
#include "services/AppConfig.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

JXParams twentyParams()
{
    JXParams params = JXAPIEngineer::defaultParam();
    for (int i = params.size(); i < 20; ++i)
        params.insert(QStringLiteral("param_%1").arg(i), QStringLiteral("Giá trị & value #%1").arg(i));
    return params;
}

// About 512 KB of JSON shaped like a home answer, with nulls sprinkled through it.
QJsonValue homeAnswer()
{
    QJsonArray collections;
    for (int c = 0; c < 103; ++c) {
        QJsonArray films;
        for (int f = 0; f < 30; ++f) {
            films.append(QJsonObject{{"id", QString::number(c * 100 + f)},
                                     {"name_en", QStringLiteral("Film number %1").arg(f)},
                                     {"name_vi", QStringLiteral("Phim số %1").arg(f)},
                                     {"year", 2015},
                                     {"poster", QJsonObject{{"w185", "http://127.0.0.1/p.png"}, {"w342", QJsonValue::Null}}},
                                     {"type", "movie"},
                                     {"episode_count", QJsonValue::Null}});
        }
        collections.append(QJsonObject{{"id", QString::number(c)}, {"name", "Collection"},
                                       {"style", 1}, {"cover", QJsonValue::Null}, {"contents", films}});
    }
    return QJsonObject{{"code", 0}, {"message", ""}, {"data", collections}};
}

void BM_SignAndEncode20(benchmark::State &state)
{
    const JXParams params = twentyParams();
    for (auto _ : state) {
        JXParams signedParams = params;
        signedParams.insert(QStringLiteral("hash"), JXAPIEngineer::getHashStringFromDict(params));
        benchmark::DoNotOptimize(JXAPIEngineer::formEncode(signedParams));
    }
}
BENCHMARK(BM_SignAndEncode20)->Unit(benchmark::kMicrosecond);

void BM_CleanAnswer512K(benchmark::State &state)
{
    const QJsonValue answer = homeAnswer();
    state.counters["answer_kb"] = QJsonDocument(answer.toObject()).toJson(QJsonDocument::Compact).size() / 1024.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(JXAPIEngineer::handleAPICompletionData(answer));
}
BENCHMARK(BM_CleanAnswer512K)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("VOD_CONFIG", VOD_DEMO_INI);
    AppConfig::reload();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
