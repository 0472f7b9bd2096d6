#include "frame/globals.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

TEST(LoadTimeGlobals, ColumnNamesOfTheExchangeTables)
{
    const struct {
        const char* table;
        const QStringList& columns;
        qsizetype count;
        QString first;
        QString last;
    } cases[] = {
        {"boxes", listTitleColBoxes, 11, "ID_Box", "Path3DModel"},
        {"surfaces", listTitleColSurfaces, 14, "ID_Surf", "yPoint"},
        {"apparatus", listTitleColApparatus, 16, "BCO apparatus", "yPoint"},
        {"connections", listTitleColConnections, 18, "Number PU", "LengthWire"},
        {"lugs", listTitleColLugs, 20, "", ""},
        {"others", listTitleColOthers, 20, "", ""},
        {"materials", listTitleColMaterials, 20, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.columns.size(), c.count);
        EXPECT_EQ(c.columns.value(0), c.first);
        EXPECT_EQ(c.columns.value(c.count - 1), c.last);
        // A column past the end of a list is no column.
        EXPECT_EQ(c.columns.value(c.count), QString());
    }
    EXPECT_EQ(listTitleColLugs.join(QString()), QString());
}

TEST(LoadTimeGlobals, ColumnsWhoseOrderTheImportReliesOn)
{
    // Surfaces add the box and the picture point to the box columns; apparatus carry no alias.
    EXPECT_EQ(listTitleColSurfaces.mid(1, 11), listTitleColBoxes);
    EXPECT_FALSE(listTitleColApparatus.contains("Alias"));
    EXPECT_EQ(listTitleColApparatus.indexOf("Flag isRelatedProduct"), 11);
    EXPECT_EQ(listTitleColApparatus.indexOf("DRAVON_ID"), 12);
    EXPECT_EQ(listTitleColConnections.indexOf("ID_Lug From"), 9);
    EXPECT_EQ(listTitleColConnections.indexOf("Cable_DRAVON_ID"), 11);
    EXPECT_EQ(listTitleColConnections.indexOf("Color"), 16);
}
