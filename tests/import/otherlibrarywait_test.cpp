// The wait for the other library's exchange file: only a file it writes is taken, anything else
// written into the documents folder meanwhile is left as it is, and the wait ends when its time is up.
#include "import/ImportDriver.h"

#include "support/filebytes.h"
#include "support/libraryfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

using qxhost::ExchangeExport;

namespace {

class OtherLibraryWait : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        QDir().mkpath(world_->documentsDir());
        stale = docs("old.xml");
        ASSERT_TRUE(QFile::copy(sample, stale));
    }
    QString docs(const QString& name) const { return QDir(world_->documentsDir()).filePath(name); }
    void withLibrary(ExchangeExport::When when, int delayMs = 0)
    {
        ExchangeExport exchange;
        exchange.source = sample;
        exchange.when = when;
        exchange.delayMs = delayMs;
        world().app().addExportingLibrary(exchange);
    }

    const QString sample = QStringLiteral(VIVEV_SOURCE_DIR "/samples/project/exchange.xml");
    QString stale;
};

} // namespace

TEST_F(OtherLibraryWait, NothingButTheLibrarysOwnFileIsTakenAndTheWaitRunsOut)
{
    // A new file that is no exchange file, one rewritten, and a link to an exchange file come while
    // the library writes nothing: all are left as they are, and the wait runs its time out.
    const QByteArray notes = "<notes><note>Купить кабель</note></notes>";
    const QString mynotes = docs("mynotes.xml");
    writeBytes(mynotes, notes);
    withLibrary(ExchangeExport::When::Never);
    const QString link = docs("linked.xml");
    const QString target = QDir(world_->libraryDir()).filePath("elsewhere.xml");
    QDir().mkpath(world_->libraryDir());
    ASSERT_TRUE(QFile::copy(sample, target));
    const QString broken = docs("broken.xml");
    QObject context;
    QTimer::singleShot(50, &context, [&] {
        writeBytes(mynotes, notes + "\n");
        writeBytes(broken, "<QE_EXPORT><tables>");
        QFile::link(target, link);
    });
    constexpr int waitMs = 400;
    QElapsedTimer clock;
    clock.start();
    ExchangeTables tables;
    const OtherLibraryFile file = FileFromOtherLibrary(&tables, waitMs);
    EXPECT_GE(clock.elapsed(), waitMs);
    EXPECT_TRUE(file.path.isEmpty()) << file.path.toStdString();
    EXPECT_FALSE(file.read);
    EXPECT_EQ(file.reason, "САПР «Макс» не записал файл обмена за 6 с");
    EXPECT_TRUE(QFile::exists(stale));
    EXPECT_EQ(readBytes(mynotes), notes + "\n");
    EXPECT_TRUE(QFile::exists(broken));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    // The import itself waits the six seconds its message names.
    EXPECT_EQ(otherLibraryWaitMs, 6000);
}
