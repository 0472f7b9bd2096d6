// Writing and reading the table of connections through the library's storage functions, beside
// the same work done with the host's storage calls alone.
#include "ratio.h"

#include "frame/globals.h"
#include "journal/storages.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

using namespace qxapi;

namespace {

constexpr int recordCount = 10000;
const std::wstring tableName = L"Таблица соединений";

std::vector<QString> records()
{
    std::vector<QString> out;
    out.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i)
        out.push_back(QString("A%1*X1:%2*#B%1*X2:%2*#W1#%2#ПВ-3 0,5#255#Цепь%2##&1$ПВ-3$0.5$255$#").arg(i % 40).arg(i));
    return out;
}

struct Fixture {
    qxhost::World world;
    IQuorixDocument3DPtr doc;
    std::vector<QString> data = records();
    Fixture()
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        doc = IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&top.document()));
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        quorixApp = nullptr;
        doc = {};
    }
};

// Every iteration on a fresh document: the host keeps what a replaced list held until its document
// goes, which would pile up from one iteration to the next.
void LibrarySaveAndRead(benchmark::State& state)
{
    std::unique_ptr<Fixture> fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reset();
        fixture = std::make_unique<Fixture>();
        Fixture& f = *fixture;
        state.ResumeTiming();
        if (!SaveStoragesData(f.doc, tableName, f.data))
            std::abort();
        std::vector<QString> back = GetStoragesData(f.doc, tableName);
        benchmark::DoNotOptimize(back.data());
    }
}

void RawSaveAndRead(benchmark::State& state)
{
    std::unique_ptr<Fixture> fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reset();
        fixture = std::make_unique<Fixture>();
        Fixture& f = *fixture;
        state.ResumeTiming();
        IUserDataStoragesMngPtr mng = f.doc->GetStorageManager();
        IUserDataStoragesPtr col = mng->GetForObject(IQuorixAPIObjectPtr());
        for (int j = col->GetCount() - 1; j >= 0; --j)
            col->Remove(L"", j);
        IUserDataStoragePtr storage = col->Add(tableName);
        for (const QString& s : f.data)
            storage->AppendValue(L"", StorageValue(s.toStdWString()), L"");
        std::vector<QString> back;
        const int n = storage->GetCount();
        for (int k = 0; k < n; ++k) {
            StorageValue v;
            storage->GetValue(k, v);
            back.push_back(QString::fromStdWString(v.GetString()));
        }
        benchmark::DoNotOptimize(back.data());
    }
}

} // namespace

BENCHMARK(LibrarySaveAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSaveAndRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithRatios(argc, argv, {{"LibrarySaveAndRead", "RawSaveAndRead"}});
}
