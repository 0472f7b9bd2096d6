// Reading one property out of a catalogue description of 10,000 attributes, beside a plain parse of
// the same text into a document model. Prints the ratio library / baseline at the end.

#include "frame/DescriptionXml.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QString>

#include <cstdlib>

namespace {

constexpr int attributeCount = 10000;

// Properties with two facets each; the one asked for is the last.
QString makeDescription()
{
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<object><attributecollection>\n";
    for (int i = 0; i < attributeCount; ++i)
        xml += QStringLiteral("<attribute><name>PropertyName</name><value>Свойство %1</value><attributecollection>"
                              "<attribute><name>Unit</name><value>мм</value></attribute>"
                              "<attribute><name>Value</name><value> %2,5 </value></attribute>"
                              "</attributecollection></attribute>\n")
                   .arg(i)
                   .arg(i * 7);
    return xml + "</attributecollection></object>\n";
}

const QString& description()
{
    static const QString text = makeDescription();
    return text;
}

void BM_ReadProperty(benchmark::State& state)
{
    const QString title = QStringLiteral("Свойство %1").arg(attributeCount - 1);
    // One read outside the timing: the first one also grows the heap.
    QString warm;
    ReadDataFromObjectXml(description(), QStringLiteral("PropertyName"), title, warm);
    for (auto _ : state) {
        QString value;
        const bool found = ReadDataFromObjectXml(description(), QStringLiteral("PropertyName"), title, value);
        if (!found)
            std::abort();
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ReadProperty)->Unit(benchmark::kMillisecond);

void BM_PlainParse(benchmark::State& state)
{
    QDomDocument warm;
    warm.setContent(description(), true);
    warm.clear();
    for (auto _ : state) {
        QDomDocument document;
        if (!document.setContent(description(), true))
            std::abort();
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runWithRatios(argc, argv, {{"BM_ReadProperty", "BM_PlainParse"}}); }
