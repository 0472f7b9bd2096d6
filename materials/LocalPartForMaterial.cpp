#include "materials/LocalParts.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/DebugLog.h"
#include "journal/Journal.h"
#include "frame/LocalPartTexts.h"
#include "frame/PropertyList.h"
#include "journal/attributes.h"
#include "frame/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace qxapi;

namespace {

std::wstring ws(const QString& text) { return text.toStdWString(); }

// The child parts of partCord that may be local parts: those without attribute tables of their own,
// by name and designation without blanks; the first in the host's order wins.
LocalPartIndex ChildLocalParts(const IPartsPtr& parts)
{
    LocalPartIndex index;
    for (int i = 0; parts && i < parts->GetCount(); ++i) {
        const IPartPtr part = parts->GetItem(i);
        if (!part || GetCountAttributes(IQuorixAPIObjectPtr(part)) > 0)
            continue;
        const std::pair<QString, QString> key{WithoutBlanks(QString::fromStdWString(part->GetName())),
                                              WithoutBlanks(QString::fromStdWString(part->GetMarking()))};
        if (!index.contains(key))
            index.insert(key, LocalPart{part, {}, false});
    }
    return index;
}

void SetManualMass(const IPartPtr& part, double mass)
{
    if (const IMassInertiaParamPtr miparam = part->GetMassInertiaParam()) {
        miparam->SetMassMode(qxManualMass);
        miparam->SetOption(1);
        miparam->SetMass(mass);
    }
}

// The properties and user data of a part built in its own document, before it is saved; mass is the
// item's. False when the host refused a property.
Written FillNewPart(const IPartPtr& part, const QList<QString>& names, const QList<IPropertyPtr>& properties,
                    const QMap<QString, QString>& propParams, double mass)
{
    const IPropertyKeeperPtr keeper(part);
    if (!keeper)
        return false;
    Written whole = true;
    const QString material = translateTextToQString(L"Материал");
    const QString section = translateTextToQString(L"Раздел спецификации");
    const SectionWords words{translateTextToQString(L"Детали"), translateTextToQString(L"Стандартные"), translateTextToQString(L"Прочие"),
                             translateTextToQString(L"Материалы")};
    bool fromSrc = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const IPropertyPtr& property = properties[i];
        if (!property)
            continue;
        whole &= WriteProperty(keeper, property, propParams.value(names[i]));
        if (names[i] != material)
            continue;
        if (const IUserDataStoragePtr userData = keeper->GetUserData(property, true, fromSrc)) {
            userData->RemoveValue(L"", 0);
            userData->Clear(L"");
            userData->AppendValue(L"", StorageValue(ws(propParams.value(QStringLiteral("ID PartLib")))), L"Location");
        }
        property->Update();
    }
    SetManualMass(part, part->GetMass() + mass);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const IPropertyPtr& property = properties[i];
        if (!property || names[i] != section)
            continue;
        const QString text = propParams.value(names[i]);
        property->SetState(false);
        whole &= keeper->SetValue(property, PropertyValue(ws(text)), true);
        if (const IUserDataStoragePtr userData = keeper->GetUserData(property, true, fromSrc)) {
            userData->AppendValue(L"", StorageValue(ws(text)), L"sectionName");
            userData->AppendValue(L"", StorageValue(SectionNumber(text, words)), L"sectionNumb");
        }
        property->Update();
    }
    return whole;
}

// The mass an item adds: its amounts' when given, else its text's.
double ItemMass(const QMap<QString, QString>& propParams, const LocalPartAmounts* amounts)
{
    return amounts ? amounts->mass : PlainNumber(propParams.value(translateTextToQString(L"Масса")));
}

// Quantity and length of an existing part grow by the item's, and so does its mass. A part whose
// sums are known adds the item's amounts to them and writes the sums rounded; otherwise what the
// part shows is the base. False when the host refused a property.
Written AddToPart(LocalPart& local, const QList<QString>& names, const QList<IPropertyPtr>& properties,
                  const QMap<QString, QString>& propParams, const LocalPartAmounts* amounts)
{
    const QString quantity = translateTextToQString(L"Количество");
    const QString length = translateTextToQString(L"Длина");
    const QString massName = translateTextToQString(L"Масса");
    local.summed = amounts && local.summed;
    if (local.summed) {
        local.sums.quantity += amounts->quantity;
        local.sums.length += amounts->length;
        local.sums.mass += amounts->mass;
    }
    // The part's mass is the sum of its items', and so is the mass it lists, rounded once.
    const double mass = local.summed ? local.sums.mass : local.part->GetMass() + ItemMass(propParams, amounts);
    Written whole = true;
    if (const IPropertyKeeperPtr keeper{local.part}) {
        bool fromSrc = false;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const IPropertyPtr& property = properties[i];
            if (property && names[i] == massName)
                whole &= WriteProperty(keeper, property, NumberText(mass));
            if (!property || (names[i] != quantity && names[i] != length))
                continue;
            const bool isQuantity = names[i] == quantity;
            double total = isQuantity ? local.sums.quantity : local.sums.length;
            if (!local.summed) {
                PropertyValue valueIn;
                keeper->GetValue(property, valueIn, true, fromSrc);
                const double held = isQuantity ? PlainNumber(QString::fromStdWString(valueIn.GetString())) : valueIn.GetDouble();
                const double item = !amounts ? PlainNumber(propParams.value(names[i]))
                                    : isQuantity ? amounts->quantity
                                                 : amounts->length;
                total = held + item;
            }
            whole &= WriteProperty(keeper, property, NumberText(total));
        }
    }
    SetManualMass(local.part, mass);
    return whole;
}

} // namespace

QString LocalPartFiles::next()
{
    if (!folder_)
        folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid())
        return {};
    return folder_->filePath(QStringLiteral("material.qxp"));
}

IPartPtr CreatePartForMaterial(IPartPtr partCord, QString namePart, QString markPart, QList<QString> namePropertyes,
                               QList<IPropertyPtr> propertyes, QMap<QString, QString> propParams, LocalPartIndex* index,
                               LocalPartFiles* files, const LocalPartAmounts* amounts, bool* refused)
{
    bool ownRefused = false;
    if (!refused)
        refused = &ownRefused;
    if (!partCord || !quorixApp)
        return {};
    namePart = WithoutBlanks(namePart);
    markPart = WithoutBlanks(markPart);
    // The two lists go together; a longer one has nothing to pair with.
    const qsizetype count = std::min(namePropertyes.size(), propertyes.size());
    namePropertyes.resize(count);
    propertyes.resize(count);
    const IPartsPtr parts = partCord->GetParts();
    if (!parts)
        return {};

    LocalPartIndex children;
    if (!index) {
        children = ChildLocalParts(parts);
        index = &children;
    }
    const std::pair<QString, QString> key{namePart, markPart};
    qCDebug(vivevLog) << "wanted" << namePart << markPart;
    if (const auto found = index->find(key); found != index->end() && found->part) {
        const IPartPtr part = found->part;
        qCDebug(vivevLog) << "found" << QString::fromStdWString(part->GetName()) << QString::fromStdWString(part->GetMarking());
        if (!AddToPart(*found, namePropertyes, propertyes, propParams, amounts) || !part->Update())
            *refused = true;
        part->SetStateFlag(true);
        return part;
    }

    // The part goes into the document the harness is edited in, active now.
    const IQuorixDocument3DPtr into = ActiveDocument3D();
    const IDocumentsPtr docs = quorixApp->GetDocuments();
    const IQuorixDocument3DPtr doc(docs ? docs->Create(qxDocumentPart, false) : IQuorixDocumentPtr());
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    // A part the host makes no document for is a part short of the bill of materials.
    if (!top) {
        if (doc)
            doc->Close(qxCloseDiscard);
        *refused = true;
        return {};
    }
    // What is written on the passing document goes with it: it needs no undo. Refusals are noted
    // all the same.
    std::optional<Journal> passing;
    if (Journal::recording())
        passing.emplace();
    const auto passed = [&passing] {
        if (passing)
            passing->keepForGood();
    };
    top->SetName(ws(namePart));
    top->SetMarking(ws(markPart));
    SetManualMass(top, 0.0);
    // Each read: a part short of a property is made all the same, and the caller takes it away.
    const bool updated = top->Update();
    const Written filled = FillNewPart(top, namePropertyes, propertyes, propParams, ItemMass(propParams, amounts));
    if (!updated || !filled || !top->Update())
        *refused = true;
    top->SetStateFlag(true);

    LocalPartFiles ownFiles;
    if (!files)
        files = &ownFiles;
    const QString nameLocalPart = files->next();
    if (nameLocalPart.isEmpty()) {
        files->noteUnwritten(QDir(QDir::tempPath()).filePath(QStringLiteral("material.qxp")));
        doc->Close(qxCloseDiscard);
        passed();
        return {};
    }
    // Saved once: the document has nothing more to keep.
    const bool saved = doc->SaveAs(ws(nameLocalPart));
    if (!saved)
        files->noteUnwritten(nameLocalPart);
    doc->Close(qxCloseDiscard);
    passed();
    // Made in the open journal, which takes it back with what is written on it when the bill is not
    // made whole; its refusal is the bill's, told by the caller.
    const IPartPtr part =
        saved ? MakeObject(into, [&] { return parts->AddFromFile(ws(nameLocalPart), false, true); }, {{}, true}) : IPartPtr();
    if (saved && !part)
        *refused = true;
    // The embedded part no longer needs its file; the next part is written under the same name.
    QFile::remove(nameLocalPart);
    if (const IPropertyKeeperPtr keeper{part})
        for (qsizetype i = 0; i < namePropertyes.size(); ++i)
            if (propertyes[i] && !WriteProperty(keeper, propertyes[i], propParams.value(namePropertyes[i])))
                *refused = true;
    if (part)
        index->insert(key, amounts ? LocalPart{part, *amounts, true} : LocalPart{part, {}, false});
    return part;
}
