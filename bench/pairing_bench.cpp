// Pairing the contacts of two connectors by chain names: 2,000 contacts a side (argument 1) and
// 4,000 (argument 2), every chain met by two start and two end contacts, one contact in five
// outside any chain. Beside it, a baseline that joins the same item lists through a QHash of chain
// to end contacts. Prints the ratio library / baseline for each size; the growth from size 1 to 2
// shows in the times.
#include "ratio.h"

#include "connection_table/ContactPairing.h"

#include <QHash>
#include <QStringList>

namespace {

QStringList items(int count, int offset)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString chain = i % 5 == 4 ? QString() : QStringLiteral("Ц%1").arg((i + offset) / 2);
        out << QString::number(i + 1) + u':' + chain;
    }
    return out;
}

void LibraryPairByChains(benchmark::State& state)
{
    const int count = int(2000 * state.range(0));
    const QStringList starts = items(count, 0);
    const QStringList ends = items(count, 1);
    for (auto _ : state) {
        QList<ContactPair> pairs = PairContactLists(starts, ends, PairByChainNames);
        benchmark::DoNotOptimize(pairs);
    }
}

void HashJoinByChains(benchmark::State& state)
{
    const int count = int(2000 * state.range(0));
    const QStringList starts = items(count, 0);
    const QStringList ends = items(count, 1);
    for (auto _ : state) {
        QHash<QString, QStringList> byChain;
        for (const QString& end : ends) {
            const QStringList parts = end.split(u':');
            if (!parts.value(1).isEmpty())
                byChain[parts[1]].append(parts[0]);
        }
        // Plain triples (start, end, chain), not the library's pair type.
        QList<std::array<QString, 3>> pairs;
        for (const QString& start : starts) {
            const QStringList parts = start.split(u':');
            if (parts.value(1).isEmpty())
                continue;
            for (const QString& end : byChain.value(parts[1]))
                pairs.append({parts[0], end, parts[1]});
        }
        benchmark::DoNotOptimize(pairs);
    }
}

} // namespace

BENCHMARK(LibraryPairByChains)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(HashJoinByChains)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runWithRatios(argc, argv,
                         {{"LibraryPairByChains/1", "HashJoinByChains/1"},
                          {"LibraryPairByChains/2", "HashJoinByChains/2"},
                          {"LibraryPairByChains/2", "LibraryPairByChains/1"}});
}
