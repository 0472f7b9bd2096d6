// What a harness re-marked under a host that refuses its rows in part keeps.
#pragma once

#include "journal/attributes.h"
#include "support/tablerows.h"

#include <gtest/gtest.h>

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <utility>

// The value of key in part's marking table; empty when it has none.
inline QString markingRow(const qxapi::IPartPtr& part, const char* key)
{
    QString value;
    ReadRowAttribute(qxapi::IQuorixAPIObjectPtr(part), 0, key, &value);
    return value;
}

// A harness and its connector as they stood before a re-marking the host may refuse in part.
struct RemarkedHarness {
    RemarkedHarness(qxapi::IPartPtr harnessPart, qxapi::IPartPtr socketPart)
        : harness(std::move(harnessPart)), socket(std::move(socketPart)), marking(TableRowsOf(harness, 0)),
          socketMarking(TableRowsOf(socket, 0)), materials(TableRowsOf(harness, 1)), socketMaterials(TableRowsOf(socket, 1))
    {
    }

    // Their material tables never leave them, whatever the host refused.
    void expectMaterialsWhole() const
    {
        EXPECT_EQ(TableRowsOf(harness, 1), materials);
        EXPECT_EQ(TableRowsOf(socket, 1), socketMaterials);
    }

    // A refusal told in message, its first line told: the harness is found by its marking all the
    // same, and its rows are named as not undone in document exactly where they differ from before.
    // Whether they do.
    bool expectTold(const QString& message, const QString& told, const QString& document) const
    {
        EXPECT_EQ(message.section('\n', 0, 0), told);
        EXPECT_FALSE(markingRow(harness, "cord_name").isEmpty());
        EXPECT_FALSE(markingRow(socket, "refdes_1").isEmpty());
        const bool changed = TableRowsOf(harness, 0) != marking || TableRowsOf(socket, 0) != socketMarking;
        EXPECT_EQ(message.contains("Не удалось отменить изменения в документе " + document + ": атрибуты"), changed)
            << message.toStdString();
        return changed;
    }

    qxapi::IPartPtr harness, socket;
    QStringList marking, socketMarking, materials, socketMaterials;
};
