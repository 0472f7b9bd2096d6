// The stand-in's other application library "САПР «Макс»": its command 1 writes the exchange file
// into the user's documents folder at once, later or never, and each write is recorded.
#include "support/hostfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

using qxhost::ExchangeExport;

namespace {

class StandinOtherLibrary : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        source = QDir(sourceDir.path()).filePath("export.xml");
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<QE_EXPORT/>");
    }
    qxapi::IProceduresLibraryPtr library(ExchangeExport::When when, int delayMs = 0)
    {
        ExchangeExport exchange;
        exchange.source = source;
        exchange.fileName = "project.xml";
        exchange.when = when;
        exchange.delayMs = delayMs;
        world().app().addExportingLibrary(exchange);
        return world().application().GetLibraryManager()->FindLibrary(L"САПР «Макс»");
    }
    QString written() const { return QDir(world_->documentsDir()).filePath("project.xml"); }
    std::size_t writes() const { return world_->calls("WriteExchange").size(); }
    // Runs the event loop for ms milliseconds.
    static void spin(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
    }

    QTemporaryDir sourceDir;
    QString source;
};

} // namespace

TEST_F(StandinOtherLibrary, TheDocumentsFolderIsTheWorldsAndCommandOneWritesAtOnce)
{
    const qxapi::IProceduresLibraryPtr lib = library(ExchangeExport::When::Now);
    ASSERT_TRUE(lib);
    EXPECT_EQ(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath(),
              QDir(world_->documentsDir()).absolutePath());
    lib->RunCommand(2, 0);
    EXPECT_FALSE(QFile::exists(written())) << "only command 1 writes";
    lib->RunCommand(1, 0);
    EXPECT_TRUE(QFile::exists(written()));
    EXPECT_EQ(writes(), 1u);
    ASSERT_FALSE(world_->calls("RunCommand").empty());
    EXPECT_EQ(world_->calls("RunCommand").back().arguments, L"САПР «Макс» 1");
}

TEST_F(StandinOtherLibrary, ALateWriteWaitsForTheEventLoopAndNeverWritesNothing)
{
    const qxapi::IProceduresLibraryPtr late = library(ExchangeExport::When::Later, 100);
    late->RunCommand(1, 0);
    EXPECT_FALSE(QFile::exists(written()));
    spin(300);
    EXPECT_TRUE(QFile::exists(written()));
    EXPECT_EQ(writes(), 1u);

    QFile::remove(written());
    world().app().libraries().libraries.pop_back();
    const qxapi::IProceduresLibraryPtr never = library(ExchangeExport::When::Never);
    never->RunCommand(1, 0);
    spin(200);
    EXPECT_FALSE(QFile::exists(written()));
    EXPECT_EQ(writes(), 1u);
}

TEST_F(StandinOtherLibrary, TheDocumentsFolderIsGivenBackWithTheWorld)
{
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    library(ExchangeExport::When::Now);
    EXPECT_NE(qgetenv("XDG_CONFIG_HOME"), before);
    world_.reset();
    EXPECT_EQ(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), wasSet);
    EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), before);
}
