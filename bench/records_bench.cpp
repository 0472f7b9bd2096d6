// Parsing and rebuilding stored connection records, beside a baseline that only splits the same
// strings on their separators. Prints the ratio library / baseline at the end.

#include "connections/records.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int recordCount = 100000;

// A deterministic mix of contact-to-contact and block-to-block records with one to four cables.
std::vector<QString> makeRecords()
{
    std::vector<QString> out;
    out.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i) {
        const QString n = QString::number(i);
        const bool contacts = i % 3 != 0;
        QString cables;
        const int cableCount = 1 + i % 4;
        for (int c = 0; c < cableCount; ++c)
            CreateCableList({"МГТФ 0,35", "1", "ТУ 16-505.185-71", QString::number(1 + c % 2), "", "1.2", "0.004",
                             "0.5", "3", QString::number(i * 4 + c), "mat" + n, c % 2 ? "1" : "0",
                             QString::number(c + 1), "1.2"},
                            &cables);
        QStringList values;
        if (contacts)
            values = {"A" + n, "X" + n + ":" + QString::number(i % 40), "B" + n, "XS" + n + ":7", "W1", "P1:1", "P2:2"};
        else
            values = {"A" + n, "", "B" + n, "", "W1", "", ""};
        values << "МГТФ 0,35; МКШ 2х0,5" << QString::number(i * 17 % 16777216) << n << cables
               << (i % 5 == 0 ? "m" + n + "$p" + n : QString()) << (contacts ? "1" : "0") << "Цепь " + n
               << (i % 2 ? "НШВИ$0,5-8$0.001$Стандартные изделия$id$1&$" : "$&$");
        out.push_back(CreateConnectionString(values));
    }
    return out;
}

const std::vector<QString>& records()
{
    static const std::vector<QString> all = makeRecords();
    return all;
}

QString withPin(const QString& text, const QString& pin) { return pin.isEmpty() ? text : text + u':' + pin; }

// What a caller does with one stored record: parse it, read its addresses, cables and lugs, and
// build it again.
QString parseAndRebuild(const QString& rec)
{
    const ConnectionRecord record = ParseConnectionRecord(rec);
    const std::vector<QString> adress = GetConnectionAdress(record);
    std::vector<QString> params = GetConnectionParams(record);
    const std::vector<QString> lugs = GetLugParams(record);
    QString cables;
    for (const QString& cable : GetCablesList(params))
        CreateCableList(GetCableParams(cable), &cables);
    params[prmCables] = cables;

    // A pin without a part belongs to the block itself.
    auto block = [&](int b, int part, int pin) {
        return adress[part].isEmpty() ? withPin(adress[b], adress[pin]) : adress[b];
    };
    auto part = [&](int p, int pin) { return adress[p].isEmpty() ? QString() : withPin(adress[p], adress[pin]); };
    QStringList values{block(adrBeginBlock, adrBeginPart, adrBeginPin),
                       part(adrBeginPart, adrBeginPin),
                       block(adrEndBlock, adrEndPart, adrEndPin),
                       part(adrEndPart, adrEndPin),
                       adress[adrCord],
                       part(adrCordBeginPart, adrCordBeginPin),
                       part(adrCordEndPart, adrCordEndPin)};
    for (int i = 0; i < recordParamCount; ++i)
        values << params[static_cast<std::size_t>(i)];
    benchmark::DoNotOptimize(lugs.data());
    return CreateConnectionString(values);
}

// Only the splits: the record at '#', the addresses at '*' and ':', the cables at '&' and '$',
// the lugs at '&' and '$'.
qsizetype splitOnly(const QString& rec)
{
    qsizetype parts = 0;
    const QStringList fields = rec.split(u'#');
    for (int i = 0; i < 4 && i < fields.size(); ++i)
        for (const QString& side : fields[i].split(u'*'))
            parts += side.split(u':').size();
    if (fields.size() > 7)
        for (const QString& cable : fields[7].split(u'&', Qt::SkipEmptyParts))
            parts += cable.split(u'$').size();
    if (fields.size() > 11)
        for (const QString& lug : fields[11].split(u'&'))
            parts += lug.split(u'$').size();
    return parts;
}

void BM_Library(benchmark::State& state)
{
    const auto& all = records();
    for (auto _ : state)
        for (const QString& rec : all) {
            QString rebuilt = parseAndRebuild(rec);
            benchmark::DoNotOptimize(rebuilt.data());
        }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

void BM_Baseline(benchmark::State& state)
{
    const auto& all = records();
    for (auto _ : state)
        for (const QString& rec : all) {
            qsizetype parts = splitOnly(rec);
            benchmark::DoNotOptimize(parts);
        }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

BENCHMARK(BM_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmark is worth nothing when rebuilding changes a record.
    for (std::size_t i = 0; i < records().size(); i += 997)
        if (parseAndRebuild(records()[i]) != records()[i]) {
            std::fprintf(stderr, "record %zu does not survive parse and rebuild\n", i);
            return EXIT_FAILURE;
        }
    return runWithRatios(argc, argv, {{"BM_Library", "BM_Baseline"}});
}
