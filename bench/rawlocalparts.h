// The host work of a harness's local parts in raw host calls, for baselines: the harness part edited
// in place; the previous "SpcObjects" deleted with the parts it held (a member with tables of its
// own stays); a new one made; the property list read from the document and its two property
// libraries; one part per wire (every route contour's tables and curve length read), per material
// (of the harness and its connectors) and per lug (of the table of connections), each found among
// the parts made so far by name and designation or else built in a part document of its own with
// its properties, user data and mass, saved, embedded and its file removed, a found one getting its
// quantity, length and mass added; the new parts put in the new "SpcObjects"; the designation
// written on every connector whose definition serves it alone; the edit ended and the assembly
// rebuilt. Splits, hashes and sums of plain code; no library code.
#pragma once

#include "rawattributes.h"
#include "rawstorage.h"

#include <qxapi/qxapi.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The specification properties of the active document, then those of the host's two property
// libraries not named yet.
struct RawPropertyList {
    std::vector<std::wstring> names;
    std::vector<qxapi::IPropertyPtr> properties;

    RawPropertyList(qxapi::IApplication& app, const qxapi::IQuorixDocument3DPtr& doc)
    {
        const QString sys = QFileInfo(QDir::cleanPath(QCoreApplication::applicationDirPath())).path() + "/Sys/";
        take(doc->GetPropertyMng());
        for (const char* file : {"ecad.lpt", "PDM_data.lpt"})
            take(app.GetPropertyMng((sys + file).toStdWString()));
    }

private:
    void take(const qxapi::IPropertyMngPtr& manager)
    {
        for (int i = 0; manager && i < manager->GetCount(); ++i) {
            const qxapi::IPropertyPtr property = manager->GetItem(i);
            std::wstring name = property->GetName();
            if (std::find(names.begin(), names.end(), name) != names.end())
                continue;
            names.push_back(std::move(name));
            properties.push_back(property);
        }
    }
};

// One item of the bill: the name and designation of its part and its property values by name.
struct RawItem {
    std::wstring name, mark;
    std::map<std::wstring, std::wstring> values;

    std::wstring value(const std::wstring& key) const
    {
        const auto it = values.find(key);
        return it == values.end() ? std::wstring() : it->second;
    }
};

inline std::wstring RawWithoutBlanks(std::wstring text)
{
    std::erase(text, L' ');
    return text;
}

inline QString RawThreeDecimals(double value) { return QString::number(value, 'f', 3); }

// The local parts of one run: found by name and designation among those made, or made.
class RawLocalPartMaker {
public:
    RawLocalPartMaker(qxapi::IApplication& app, const qxapi::IPartPtr& harness, const RawPropertyList& list)
        : docs_(app.GetDocuments()), parts_(harness->GetParts()), list_(list)
    {
    }

    void add(const RawItem& item)
    {
        const std::wstring name = RawWithoutBlanks(item.name), mark = RawWithoutBlanks(item.mark);
        const QString key = QString::fromStdWString(name) + QChar(0x1f) + QString::fromStdWString(mark);
        const double mass = QString::fromStdWString(item.value(L"Масса")).toDouble();
        if (const qxapi::IPartPtr found = made_.value(key)) {
            const qxapi::IPropertyKeeperPtr keeper(found);
            bool fromSource = false;
            for (std::size_t i = 0; i < list_.names.size(); ++i) {
                const bool quantity = list_.names[i] == L"Количество";
                if (!quantity && list_.names[i] != L"Длина")
                    continue;
                qxapi::PropertyValue held;
                keeper->GetValue(list_.properties[i], held, true, fromSource);
                const double before = quantity ? QString::fromStdWString(held.GetString()).toDouble() : held.GetDouble();
                const double sum = before + QString::fromStdWString(item.value(list_.names[i])).toDouble();
                keeper->SetValue(list_.properties[i], qxapi::PropertyValue(RawThreeDecimals(sum).toStdWString()), true);
                list_.properties[i]->Update();
            }
            setMass(found, found->GetMass() + mass);
            found->Update();
            found->SetStateFlag(true);
            return;
        }

        const qxapi::IQuorixDocument3DPtr partDoc(docs_->Create(qxapi::qxDocumentPart, false));
        const qxapi::IPartPtr top = partDoc->GetTopPart();
        top->SetName(name);
        top->SetMarking(mark);
        setMass(top, 0.0);
        top->Update();
        const qxapi::IPropertyKeeperPtr keeper(top);
        bool fromSource = false;
        for (std::size_t i = 0; i < list_.names.size(); ++i) {
            keeper->SetValue(list_.properties[i], qxapi::PropertyValue(item.value(list_.names[i])), true);
            list_.properties[i]->Update();
            if (list_.names[i] != L"Материал")
                continue;
            const qxapi::IUserDataStoragePtr userData = keeper->GetUserData(list_.properties[i], true, fromSource);
            userData->RemoveValue(L"", 0);
            userData->Clear(L"");
            userData->AppendValue(L"", qxapi::StorageValue(item.value(L"ID PartLib")), L"Location");
            list_.properties[i]->Update();
        }
        setMass(top, top->GetMass() + mass);
        for (std::size_t i = 0; i < list_.names.size(); ++i) {
            if (list_.names[i] != L"Раздел спецификации")
                continue;
            const std::wstring section = item.value(list_.names[i]);
            list_.properties[i]->SetState(false);
            keeper->SetValue(list_.properties[i], qxapi::PropertyValue(section), true);
            const qxapi::IUserDataStoragePtr userData = keeper->GetUserData(list_.properties[i], true, fromSource);
            userData->AppendValue(L"", qxapi::StorageValue(section), L"sectionName");
            static const std::pair<const wchar_t*, int> numbers[] = {{L"Детали", 20}, {L"Стандартные", 25}, {L"Прочие", 30}, {L"Материалы", 35}};
            int number = 30;
            for (const auto& [word, n] : numbers)
                if (section.find(word) != std::wstring::npos)
                    number = n;
            userData->AppendValue(L"", qxapi::StorageValue(number), L"sectionNumb");
            list_.properties[i]->Update();
        }
        top->Update();
        top->SetStateFlag(true);
        const std::wstring file = folder_.filePath(QStringLiteral("material.qxp")).toStdWString();
        partDoc->SaveAs(file);
        partDoc->Close(qxapi::qxCloseDiscard);
        const qxapi::IPartPtr part = parts_->AddFromFile(file, false, true);
        QFile::remove(QString::fromStdWString(file));
        const qxapi::IPropertyKeeperPtr placed(part);
        for (std::size_t i = 0; i < list_.names.size(); ++i) {
            placed->SetValue(list_.properties[i], qxapi::PropertyValue(item.value(list_.names[i])), true);
            list_.properties[i]->Update();
        }
        made_.insert(key, part);
        members_.emplace_back(part);
    }

    // The parts made, in the order made.
    const std::vector<qxapi::IModelObjectPtr>& members() const { return members_; }

private:
    static void setMass(const qxapi::IPartPtr& part, double mass)
    {
        const qxapi::IMassInertiaParamPtr param = part->GetMassInertiaParam();
        param->SetMassMode(qxapi::qxManualMass);
        param->SetOption(1);
        param->SetMass(mass);
    }

    qxapi::IDocumentsPtr docs_;
    qxapi::IPartsPtr parts_;
    const RawPropertyList& list_;
    QTemporaryDir folder_;
    QHash<QString, qxapi::IPartPtr> made_;
    std::vector<qxapi::IModelObjectPtr> members_;
};

// One wire part per cable entry of every route contour: its cable's longest route with the entry's
// own allowances, times its wires, shared out among the entries of its cable.
inline void RawWireItems(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IPartPtr& harness, RawLocalPartMaker& maker)
{
    struct Entry {
        std::wstring mark, document, wires, mass, id, material, maksId, parentId;
    };
    struct Route {
        double length = 0, mount = 0, sagMetres = 0, sagPercent = 0;
        std::vector<Entry> entries;
    };
    std::vector<Route> routes;
    QHash<int, double> longest;
    QHash<int, int> entries;
    for (const qxapi::IModelObjectPtr& contour : harness->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D)) {
        Route route;
        bool connection = false;
        RawTableRows(doc, qxapi::IQuorixAPIObjectPtr(contour), [&](int table, const std::wstring& key, const std::wstring& value) {
            if (table == 0) {
                connection = true;
                if (key == L"dop_conn")
                    route.mount = QString::fromStdWString(value).toDouble();
                else if (key == L"dop_creep_m")
                    route.sagMetres = QString::fromStdWString(value).toDouble();
                else if (key == L"dop_creep_p")
                    route.sagPercent = QString::fromStdWString(value).toDouble();
                return;
            }
            if (std::size_t(table) > route.entries.size())
                route.entries.resize(std::size_t(table));
            Entry& entry = route.entries[std::size_t(table) - 1];
            static const std::pair<const wchar_t*, std::wstring Entry::*> fields[] = {
                {L"cable_name", &Entry::mark}, {L"doc", &Entry::document},     {L"n_cable", &Entry::wires},
                {L"Massa", &Entry::mass},      {L"ID_Cable", &Entry::id},      {L"ID_Material", &Entry::material},
                {L"MaksId", &Entry::maksId},   {L"ParentId", &Entry::parentId}};
            for (const auto& [name, field] : fields)
                if (key == name)
                    entry.*field = value;
        });
        if (!connection)
            continue;
        const qxapi::IMathCurve3DPtr curve = contour->GetMathCurve();
        route.length = curve ? curve->GetLength(qxapi::qxLUnM) : 0.0;
        for (const Entry& entry : route.entries) {
            const int id = QString::fromStdWString(entry.id).toInt();
            ++entries[id];
            double& length = longest[id];
            length = std::max(length, route.length);
        }
        routes.push_back(std::move(route));
    }
    for (const Route& route : routes)
        for (const Entry& entry : route.entries) {
            const int id = QString::fromStdWString(entry.id).toInt();
            const double metres = longest.value(id) * 1000;
            const double total = route.sagMetres * 1000 + (metres + 2 * route.mount * 1000) + route.sagPercent * metres / 100;
            double wires = QString::fromStdWString(entry.wires).toDouble();
            if (wires < 0.5)
                wires = 1;
            const double quantity = total * wires / entries.value(id, 1) / 1000;
            const std::wstring text = RawThreeDecimals(quantity).toStdWString();
            RawItem item{entry.mark + L" " + entry.document, {}, {}};
            item.values = {{L"Материал", entry.mark},
                           {L"Наименование", item.name},
                           {L"Обозначение", {}},
                           {L"Раздел спецификации", L"Материалы"},
                           {L"Количество", text},
                           {L"Длина", text},
                           {L"Плотность", L"1"},
                           {L"Примечание", L"м"},
                           {L"Масса", RawThreeDecimals(quantity * QString::fromStdWString(entry.mass).toDouble()).toStdWString()},
                           {L"ID PartLib", entry.material},
                           {L"GUID", entry.material},
                           {L"MaksId", entry.maksId},
                           {L"ParentId", entry.parentId}};
            maker.add(item);
        }
}

// One part per material table of the harness's connectors, then of the harness itself.
inline void RawMaterialItems(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IPartPtr& harness, const QString& cord,
                             RawLocalPartMaker& maker)
{
    std::vector<qxapi::IPartPtr> owners;
    RawDesignations(doc, harness, [&](const qxapi::IPartPtr& part, const std::wstring& block, const std::wstring& own) {
        if (block == cord.toStdWString() && !own.empty())
            owners.push_back(part);
    });
    owners.push_back(harness);
    static const std::vector<std::wstring> keys{L"mark", L"id", L"doc", L"value", L"count", L"unit", L"massa_u", L"number",
                                                L"name", L"razdel", L"body", L"ID_Material", L"adapter", L"maksId", L"parentId"};
    for (const qxapi::IPartPtr& owner : owners) {
        std::vector<std::vector<std::wstring>> materials;
        RawTableRows(doc, qxapi::IQuorixAPIObjectPtr(owner), [&](int table, const std::wstring& key, const std::wstring& value) {
            if (table == 0)
                return;
            if (std::size_t(table) > materials.size())
                materials.resize(std::size_t(table), std::vector<std::wstring>(keys.size()));
            if (const auto at = std::find(keys.begin(), keys.end(), key); at != keys.end())
                materials[std::size_t(table) - 1][std::size_t(at - keys.begin())] = value;
        });
        for (const std::vector<std::wstring>& f : materials) {
            const double value = QString::fromStdWString(f[3]).toDouble(), count = QString::fromStdWString(f[4]).toDouble();
            const std::wstring amount = RawThreeDecimals(value * count).toStdWString();
            const bool detail = f[9] == L"Детали";
            RawItem item{f[0] + L" " + f[2] + (detail ? L" " + amount : L""), detail ? f[7] : L"", {}};
            item.values = {{L"Раздел спецификации", f[9]},
                           {L"Наименование", detail ? item.name : f[8]},
                           {L"Обозначение", item.mark},
                           {L"Материал", f[0]},
                           {L"Плотность", L"1"},
                           {L"Количество", amount},
                           {L"Примечание", f[5]},
                           {L"ID PartLib", f[11]},
                           {L"GUID", f[11]},
                           {L"MaksId", f[13]},
                           {L"ParentId", f[14]},
                           {L"Масса", RawThreeDecimals(value * count * QString::fromStdWString(f[6]).toDouble()).toStdWString()}};
            maker.add(item);
        }
    }
}

// One part per lug at either end of the harness's connections in the table of connections.
inline void RawLugItems(const qxapi::IQuorixDocument3DPtr& doc, const QString& cord, RawLocalPartMaker& maker)
{
    for (const QString& record : RawStorageRows(doc, L"Таблица соединений")) {
        const QStringList fields = record.split(u'#');
        if (fields.size() < 12 || fields[1].section(u'*', 0, 0) != cord)
            continue;
        const QStringList ends = fields[11].split(u'&');
        for (const QString& end : ends.mid(0, 2)) {
            QStringList lug = end.split(u'$');
            lug.resize(std::max<qsizetype>(lug.size(), 6));
            if (lug[0].isEmpty())
                continue;
            bool whole = false;
            const int n = lug[5].toInt(&whole);
            const QString count = whole && n > 0 ? lug[5] : QStringLiteral("1");
            RawItem item{(lug[0] + u' ' + lug[1]).toStdWString(), {}, {}};
            item.values = {{L"Материал", lug[0].toStdWString()},
                           {L"Наименование", item.name},
                           {L"Обозначение", {}},
                           {L"Раздел спецификации", lug[3].toStdWString()},
                           {L"Количество", count.toStdWString()},
                           {L"Плотность", L"1"},
                           {L"Масса", RawThreeDecimals(lug[2].toDouble() * count.toInt()).toStdWString()},
                           {L"ID PartLib", lug[4].toStdWString()},
                           {L"GUID", lug[4].toStdWString()}};
            maker.add(item);
        }
    }
}

// How many occurrences of the assembly above part show each component file.
inline QHash<QString, int> RawOccurrencesByFile(const qxapi::IPartPtr& part)
{
    qxapi::IPartPtr top = part;
    while (const qxapi::IPartPtr parent = top->GetParentPart())
        top = parent;
    QHash<QString, int> counts;
    std::vector<qxapi::IPartPtr> pending{top};
    while (!pending.empty()) {
        const qxapi::IPartsPtr children = pending.back()->GetParts();
        pending.pop_back();
        for (int i = 0; i < children->GetCount(); ++i) {
            const qxapi::IPartPtr child = children->GetItem(i);
            if (const QString file = QString::fromStdWString(child->GetSourceFileName()); !file.isEmpty())
                ++counts[file];
            pending.push_back(child);
        }
    }
    return counts;
}

// The whole run on harness in the active document; the number of parts made.
inline std::size_t RawLocalParts(qxapi::IApplication& app, const qxapi::IPartPtr& harness)
{
    const qxapi::IQuorixDocument3DPtr doc(app.GetActiveDocument());
    const RawPropertyList list(app, doc);
    harness->BeginEdit(app.GetDocuments()->CreateOpenDocumentParam());
    const qxapi::IModelContainerPtr container = harness->GetModelContainer();
    if (const qxapi::IModelObjectPtr old = harness->FindObjectByName(L"SpcObjects", qxapi::qx3d_MacroObject, true, false)) {
        std::vector<qxapi::IQuorixAPIObjectPtr> members;
        for (const qxapi::IModelObjectPtr& member : qxapi::IMacroObject3DPtr(old)->GetObjects())
            if (RawTables(doc, qxapi::IQuorixAPIObjectPtr(member)).empty())
                members.emplace_back(member);
        doc->DeleteObjects(members);
        doc->DeleteObjects({qxapi::IQuorixAPIObjectPtr(old)});
    }
    const qxapi::IModelObjectPtr macro = container->CreateObject(qxapi::qx3d_MacroObject);
    macro->SetName(L"SpcObjects");
    harness->SetUpdateEnabled(false);
    doc->SetUpdateEnabled(false);
    doc->SetSecondUpdateEnabled(false);

    RawLocalPartMaker maker(app, harness, list);
    RawWireItems(doc, harness, maker);
    const QString cord = RawFirstTableValue(doc, qxapi::IQuorixAPIObjectPtr(harness), L"cord_name");
    RawMaterialItems(doc, harness, cord, maker);
    RawLugItems(doc, cord, maker);
    qxapi::IMacroObject3DPtr(macro)->AddObjects(maker.members());
    macro->Update();

    std::optional<QHash<QString, int>> occurrences;
    const qxapi::IPartsPtr children = harness->GetParts();
    for (int i = 0; i < children->GetCount(); ++i) {
        const qxapi::IPartPtr part = children->GetItem(i);
        const QString designation = RawFirstTableValue(doc, qxapi::IQuorixAPIObjectPtr(part), L"refdes_2");
        if (designation.isEmpty())
            continue;
        if (const QString file = QString::fromStdWString(part->GetSourceFileName()); !file.isEmpty()) {
            if (!occurrences)
                occurrences = RawOccurrencesByFile(harness);
            if (occurrences->value(file) != 1)
                continue;
        }
        const qxapi::IPropertyKeeperPtr keeper(part);
        for (std::size_t j = 0; j < list.names.size(); ++j)
            if (list.names[j] == L"Позиционное обозначение" || list.names[j] == L"Примечание") {
                keeper->SetValue(list.properties[j], qxapi::PropertyValue(designation.toStdWString()), true);
                list.properties[j]->Update();
            }
    }

    harness->SetUpdateEnabled(true);
    harness->EndEdit(true);
    doc->SetUpdateEnabled(true);
    doc->SetSecondUpdateEnabled(true);
    doc->Rebuild();
    return maker.members().size();
}
