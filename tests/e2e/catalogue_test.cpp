// A module built with hidden visibility and only its entries exported sees the equipment library's
// holders that the host set up: the pick answer queued here is the one the module's reader takes.
#include "support/hostfixture.h"
#include "support/qtprinters.h"
#include "support/samplerun.h"

#include <qxequip/standin.h>

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace standin = qxequip::standin;

TEST(ReferenceCatalogueModule, TheModuleAndTheHostShareOneCatalogueHolder)
{
    qxhost::World world;
    standin::SetCatalogueAvailable(true);
    ASSERT_TRUE(standin::LoadFolder(QStringLiteral(VIVEV_SOURCE_DIR "/tests/fixtures/catalogue").toStdWString()));

    void* probe = dlopen(CATALOGUE_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    using ReadLug = int (*)(char*, int);
    auto readLug = reinterpret_cast<ReadLug>(dlsym(probe, "ProbeReadLug"));
    ASSERT_NE(readLug, nullptr);
    EXPECT_EQ(dlsym(probe, "GetLugFromLibrary"), nullptr) << "only the entry is exported";

    standin::QueuePick(L"lug");
    char row[512] = {};
    EXPECT_GT(readLug(row, sizeof row), 0);
    EXPECT_EQ(standin::PendingPicks(), 0u) << "the module consumed the host's pick";
    EXPECT_EQ(QString::fromUtf8(row).split('\n').value(5), "lug");
    ASSERT_EQ(standin::Calls("PickObject").size(), 1u);

    // The host switching the catalogue off is seen by the module as well.
    standin::SetCatalogueAvailable(false);
    EXPECT_EQ(readLug(row, sizeof row), 0);
    EXPECT_EQ(standin::Calls("PickObject").size(), 1u);
    dlclose(probe);
}

namespace {

SessionRun RunScript(const QTemporaryDir& dir, const QByteArray& script)
{
    QFile file(dir.filePath("script.json"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    return runSession(sampleOptions(dir.filePath("out"), file.fileName()));
}

} // namespace

TEST(ReferenceCatalogueRunner, AScriptNamesTheCatalogueFolderAndItsPickAnswers)
{
    QTemporaryDir dir;
    const QByteArray samples = VIVEV_SOURCE_DIR "/samples/catalogue";
    SessionRun run = RunScript(dir, R"({"qxscript": 1, "catalogue": {"folder": ")" + samples +
                                          R"(", "picks": ["WIRE-MGTF-0.35", null]}, "steps": [{"command": 800}]})");
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("catalogue: 4 objects from catalogue, 2 pick answers\n")) << run.out.toStdString();

    run = RunScript(dir, R"({"qxscript": 1, "catalogue": {"folder": "nowhere"}, "steps": []})");
    EXPECT_EQ(run.status, qxhost::ExitInput);
    EXPECT_TRUE(run.err.contains("the catalogue folder")) << run.err.toStdString();
    run = RunScript(dir, R"({"qxscript": 1, "catalogue": {"folder": ")" + samples + R"(", "picks": [7]}, "steps": []})");
    EXPECT_EQ(run.status, qxhost::ExitInput);
    EXPECT_TRUE(run.err.contains("neither an object id nor null")) << run.err.toStdString();
}
