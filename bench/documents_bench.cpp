// Opening a stand-in document as its object count doubles: reading grows linearly with the file,
// so the time of 200,000 objects is about twice that of 100,000. The ratios printed are the growth
// at each doubling (aim near 2).
#include "ratio.h"

#include "host/model.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

QString documentOf(int count)
{
    const QString path = folder().filePath(QString("doc%1.qxa").arg(count));
    if (!QFile::exists(path)) {
        qxhost::Definition def;
        for (int i = 0; i < count; ++i)
            def.addObject(55, L"point").color = 0xFF00FFFFu;
        QString error;
        if (!qxhost::writeDocumentFile(def, path, &error))
            std::abort();
    }
    return path;
}

void OpenDocument(benchmark::State& state)
{
    const QString path = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QString error;
        qxhost::DefinitionPtr def = qxhost::readDocumentFile(path, &error);
        if (!def)
            std::abort();
        benchmark::DoNotOptimize(def.get());
    }
}
BENCHMARK(OpenDocument)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {{"OpenDocument/100000", "OpenDocument/50000"}, {"OpenDocument/200000", "OpenDocument/100000"}});
}
