// A module built with hidden visibility and only its entries exported sees the equipment library's
// holders that the host set up: the pick answer queued here is the one the module's reader takes.
#include "support/hostfixture.h"
#include "support/qtprinters.h"

#include <qxequip/standin.h>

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
