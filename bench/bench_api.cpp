/*
 * Times two CPU-bound steps of the API layer with no request sent: signing and form-encoding
 * parameters, and cleaning a large JSON answer. Each benchmark builds its input before its timed
 * loop, so building it is not counted. main() sets the demo configuration before the benchmarks
 * run.
 */
#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"

#include "BenchFixtures.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

JXParams twentyParams()
{
    JXParams params = JXAPIEngineer::defaultParam();
    // Tops the defaults up to 20: with 5 of them, param_5 to param_19 are added; with 20 or more,
    // none. The spaces, & and accented letters need escaping in a form body.
    for (int i = params.size(); i < 20; ++i)
        params.insert(QStringLiteral("param_%1").arg(i),
                      QStringLiteral("Giá trị & value #%1").arg(i));
    return params;
}

void BM_SignAndEncode20(benchmark::State &state)
{
    const JXParams params = twentyParams();
    for (auto _ : state) {
        JXParams signedParams = params;
        // The hash is computed over params, which never holds the hash itself; the copy above is
        // timed too.
        signedParams.insert(QStringLiteral("hash"), JXAPIEngineer::getHashStringFromDict(params));
        benchmark::DoNotOptimize(JXAPIEngineer::formEncode(signedParams));
    }
}
BENCHMARK(BM_SignAndEncode20)->Unit(benchmark::kMicrosecond);

void BM_CleanAnswer512K(benchmark::State &state)
{
    const QJsonValue answer = homeAnswer();
    state.counters["answer_kb"]
        = QJsonDocument(answer.toObject()).toJson(QJsonDocument::Compact).size() / 1024.0;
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
