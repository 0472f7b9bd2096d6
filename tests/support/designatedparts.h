// What designations the parts of a document carry, read from the stand-in's tables: each block and
// harness ("A1") and each connector ("A1*X1") by its marking rows, to find one designation on two
// parts.
#pragma once

#include "host/document.h"
#include "host/model.h"
#include "host/runner/components.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Each part of the document's model, depth first as the host lists them, with the designation its
// marking rows give it ("A1" for a block or harness, "A1*X1" for a connector; empty for none).
inline void forEachPartDesignation(qxhost::Document& doc,
                                   const std::function<void(const qxapi::IPartPtr& part, const QString& designation)>& visit)
{
    const qxhost::DefinitionPtr def = doc.definition();
    std::function<void(const qxapi::IPartPtr&, const std::vector<int>&)> walk = [&](const qxapi::IPartPtr& part,
                                                                                  const std::vector<int>& path) {
        const qxapi::IPartsPtr children = part ? part->GetParts() : qxapi::IPartsPtr();
        for (int i = 0; children && i < children->GetCount(); ++i) {
            std::vector<int> at = path;
            at.push_back(i);
            const qxapi::IPartPtr child = children->GetItem(i);
            QString designation;
            const auto tables = def->occurrenceTables.find(qxhost::pathKey(at));
            if (tables != def->occurrenceTables.end() && !tables->second.empty() && tables->second.front() &&
                !tables->second.front()->deleted) {
                const QString block = qxhost::rowValue(tables->second.front(), L"refdes_1");
                const QString connector = qxhost::rowValue(tables->second.front(), L"refdes_2");
                if (!block.isEmpty())
                    designation = connector.isEmpty() ? block : block + u'*' + connector;
            }
            visit(child, designation);
            walk(child, at);
        }
    };
    walk(doc.GetTopPart(), {});
}

// Every designation the document's parts carry, with how many parts carry it.
inline QMap<QString, int> carriedDesignations(qxhost::Document& doc)
{
    QMap<QString, int> carried;
    forEachPartDesignation(doc, [&carried](const qxapi::IPartPtr&, const QString& designation) {
        if (!designation.isEmpty())
            ++carried[designation];
    });
    return carried;
}

// The designations that stand on more than one part of the document, each with its count.
inline QStringList designationsOnSeveralParts(qxhost::Document& doc)
{
    QStringList several;
    const QMap<QString, int> carried = carriedDesignations(doc);
    for (auto it = carried.cbegin(); it != carried.cend(); ++it)
        if (it.value() > 1)
            several << it.key() + u'×' + QString::number(it.value());
    return several;
}
