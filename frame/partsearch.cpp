#include "frame/partsearch.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "journal/attributes.h"
#include "frame/blockmarks.h"
#include "frame/globals.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <set>

using namespace qxapi;

namespace {

IPartPtr activeTopPart()
{
    IQuorixDocument3DPtr doc = ActiveDocument3D();
    return doc ? doc->GetTopPart() : IPartPtr();
}


const QStringList& designationKeys()
{
    static const QStringList keys{QStringLiteral("refdes_1"), QStringLiteral("refdes_2")};
    return keys;
}

// The designation rows and the harness row, read together.
const QStringList& designationAndHarnessKeys()
{
    static const QStringList keys{QStringLiteral("refdes_1"), QStringLiteral("refdes_2"), QStringLiteral("cord_name")};
    return keys;
}

// The walk shared by the two searches: entries carry the matched designation, or the path key.
// With index, the first part of every designation is noted on the way; with harnesses, for each
// entry whether its part carries the harness row, read in the same reading as its designations.
void walk(const IPartPtr& part, const QString& refdes1, const QString& refdes2, bool allParts, PartList* partOut,
          const QString* key, QHash<QString, IPartPtr>* index = nullptr, std::vector<bool>* harnesses = nullptr)
{
    if (!part || !partOut)
        return;
    IPartsPtr children = part->GetParts();
    if (!children)
        return;
    // Counted once: the walk changes no part.
    const int count = children->GetCount();
    for (int i = 0; i < count; ++i) {
        IPartPtr child = children->GetItem(i);
        if (!child || PartExcluded(child))
            continue;
        const QString childKey = key ? *key + QString::number(i) + u'#' : QString();
        QStringList marks;
        QList<bool> found;
        auto add = [&](const QString& text) {
            partOut->emplace_back(child, key ? childKey : text);
            if (harnesses)
                harnesses->push_back(found.value(2));
        };
        if (ReadRowsAttributeFound(IQuorixAPIObjectPtr(child), 0,
                                   harnesses ? designationAndHarnessKeys() : designationKeys(), &marks,
                                   harnesses ? &found : nullptr) > 0) {
            const QString& row1 = marks[0];
            const QString& row2 = marks[1];
            if (index && !row1.isEmpty() && !index->contains(row1))
                index->insert(row1, child);
            if (!row1.isEmpty() && row2.isEmpty() && refdes1.isEmpty())
                add(row1);
            const bool sameBlock = !refdes1.isEmpty() && refdes1 == row1;
            if (sameBlock && !row2.isEmpty() && allParts)
                add(row2);
            if (sameBlock && refdes2.isEmpty() && !allParts) {
                add(row1);
                return;
            }
            if (sameBlock && !refdes2.isEmpty() && refdes2 == row2) {
                add(row2);
                return;
            }
        }
        walk(child, refdes1, refdes2, allParts, partOut, key ? &childKey : nullptr, index, harnesses);
    }
}

// The block designation row and the harness row, read together.
const QStringList& designationAndCordKeys()
{
    static const QStringList keys{QStringLiteral("refdes_1"), QStringLiteral("cord_name")};
    return keys;
}

// With harnesses, the harness rows of part's own children are read in the same reading.
void indexWalk(const IPartPtr& part, QHash<QString, IPartPtr>* index, PartList* harnesses = nullptr)
{
    IPartsPtr children = part ? part->GetParts() : IPartsPtr();
    for (int i = 0; children && i < children->GetCount(); ++i) {
        IPartPtr child = children->GetItem(i);
        if (!child || PartExcluded(child))
            continue;
        // A part without tables reads an empty designation: one read of its tables answers both.
        QString row1;
        if (harnesses) {
            QStringList marks;
            ReadRowsAttribute(IQuorixAPIObjectPtr(child), 0, designationAndCordKeys(), &marks);
            row1 = marks[0];
            if (!marks[1].isEmpty())
                harnesses->emplace_back(child, marks[1]);
        } else {
            row1 = ReadPartMark(child, "refdes_1");
        }
        if (!row1.isEmpty() && !index->contains(row1))
            index->insert(row1, child);
        indexWalk(child, index);
    }
}

// Depth first, as the search goes: the first part of every pair and of every block designation.
void pairWalk(const IPartPtr& part, std::map<std::pair<QString, QString>, IPartPtr>* index)
{
    IPartsPtr children = part ? part->GetParts() : IPartsPtr();
    for (int i = 0; children && i < children->GetCount(); ++i) {
        IPartPtr child = children->GetItem(i);
        if (!child || PartExcluded(child))
            continue;
        QStringList marks;
        if (ReadRowsAttribute(IQuorixAPIObjectPtr(child), 0, designationKeys(), &marks) > 0 && !marks[0].isEmpty()) {
            index->emplace(std::make_pair(marks[0], QString()), child);
            if (!marks[1].isEmpty())
                index->emplace(std::make_pair(marks[0], marks[1]), child);
        }
        pairWalk(child, index);
    }
}

} // namespace

std::map<std::pair<QString, QString>, IPartPtr> FirstPartsByDesignationPair(IPartPtr topPart)
{
    std::map<std::pair<QString, QString>, IPartPtr> index;
    pairWalk(topPart ? topPart : activeTopPart(), &index);
    return index;
}

QHash<QString, IPartPtr> FirstPartsByDesignation(IPartPtr topPart, PartList* harnesses)
{
    QHash<QString, IPartPtr> index;
    indexWalk(topPart ? topPart : activeTopPart(), &index, harnesses);
    return index;
}

QHash<QString, IPartPtr> ChildPartsByName(const IPartsPtr& parts)
{
    QHash<QString, IPartPtr> byName;
    for (int i = 0, n = parts ? parts->GetCount() : 0; i < n; ++i)
        if (const IPartPtr child = parts->GetItem(i); child && !byName.contains(QString::fromStdWString(child->GetName())))
            byName.insert(QString::fromStdWString(child->GetName()), child);
    return byName;
}

bool PartExcluded(const IPartPtr& part)
{
    IFeaturePtr feature = part->GetFeature();
    return feature && feature->IsExcluded();
}

QString ReadPartMark(IPartPtr part, const char* key)
{
    QString value;
    if (!ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, QString::fromLatin1(key), &value))
        value.clear();
    return value;
}

void GetParts(IPartPtr part, QString refdes1, QString refdes2, bool allParts, PartList* partOut)
{
    walk(part, refdes1, refdes2, allParts, partOut, nullptr);
}

PartList FindParts(IPartPtr topPart, QString refdes1, QString refdes2, bool allParts)
{
    PartList out;
    GetParts(topPart ? topPart : activeTopPart(), refdes1, refdes2, allParts, &out);
    return out;
}

void GetPartsKey(IPartPtr part, QString refdes1, QString refdes2, bool allParts, PartList* partOut, QString key)
{
    walk(part, refdes1, refdes2, allParts, partOut, &key);
}

PartList FindBlocksAndIndex(IPartPtr topPart, QHash<QString, IPartPtr>* firstByDesignation)
{
    return FindBlocksAndHarnesses(topPart, firstByDesignation, nullptr);
}

PartList FindBlocksAndHarnesses(IPartPtr topPart, QHash<QString, IPartPtr>* firstByDesignation,
                                std::vector<bool>* harnesses)
{
    PartList out;
    QHash<QString, IPartPtr> index;
    if (harnesses)
        harnesses->clear();
    walk(topPart ? topPart : activeTopPart(), QString(), QString(), true, &out, nullptr, &index, harnesses);
    if (firstByDesignation)
        *firstByDesignation = std::move(index);
    return out;
}

PartList FindPartsKey(IPartPtr topPart, QString refdes1, QString refdes2, bool allParts)
{
    PartList out;
    GetPartsKey(topPart ? topPart : activeTopPart(), refdes1, refdes2, allParts, &out, QString());
    return out;
}

IPartPtr GetPartForKey(IPartPtr topPart, QString key)
{
    IPartPtr root = topPart ? topPart : activeTopPart();
    if (!root)
        return {};
    IPartPtr result;
    IPartsPtr current = root->GetParts();
    for (const QString& piece : key.split(u'#')) {
        if (!current || current->GetCount() == 0 || piece.isEmpty())
            continue;
        result = current->GetItem(piece.toInt());
        // A position that leads nowhere keeps the level, so the next piece is read at the same one.
        if (result)
            current = result->GetParts();
    }
    return result;
}

PartList GetCords(QString refdes, int* index)
{
    PartList out;
    int found = -1;
    IPartPtr top = activeTopPart();
    IPartsPtr children = top ? top->GetParts() : IPartsPtr();
    for (int i = 0; children && i < children->GetCount(); ++i) {
        IPartPtr child = children->GetItem(i);
        if (!child || PartExcluded(child))
            continue;
        // A part without tables reads an empty name.
        const QString name = ReadPartMark(child, "cord_name");
        if (name.isEmpty())
            continue;
        if (name == refdes) {
            out.emplace_back(child, name);
            found = i;
            break;
        }
        if (refdes.isEmpty())
            out.emplace_back(child, name);
    }
    if (out.empty())
        out.emplace_back(top, QString());
    if (index)
        *index = found;
    return out;
}

QString SharedHarnessFileMessage(const QString& cord)
{
    QStringList files;
    QHash<QString, QStringList> harnessesOf;
    for (const auto& [part, name] : GetCords(QString(), nullptr)) {
        const QString file = part && !name.isEmpty() ? QString::fromStdWString(part->GetSourceFileName()) : QString();
        if (file.isEmpty())
            continue;
        const QString key = QDir::cleanPath(file);
        if (!harnessesOf.contains(key))
            files.append(key);
        harnessesOf[key].append(name);
    }
    for (const QString& file : std::as_const(files)) {
        QStringList names = harnessesOf.value(file);
        if (names.size() < 2 || (!cord.isEmpty() && !names.contains(cord)))
            continue;
        const QString last = names.takeLast();
        return translateTextToQString(L"Файл жгута %1 используется жгутами %2 и %3: у каждого жгута должен быть свой файл.")
            .arg(QFileInfo(file).fileName(), names.join(QStringLiteral(", ")), last);
    }
    return {};
}

bool RefuseSharedHarnessFile(const QString& cord)
{
    const QString message = SharedHarnessFileMessage(cord);
    if (message.isEmpty())
        return false;
    if (quorixApp)
        quorixApp->MessageBox(message.toStdWString(), captionMessage.toStdWString(), qxMessageWarning, qxButtonSetOk, 1);
    return true;
}

ObjectList GetObjectsByAttributes(IPartPtr part, qxObj3dTypeEnum typesObject, QString nameAttribute,
                                  QStringList valuesAttribute)
{
    ObjectList out;
    IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return out;
    // An empty value is no id: it matches nothing.
    valuesAttribute.removeAll(QString());
    if (valuesAttribute.isEmpty())
        return out;
    const QSet<QString> wanted(valuesAttribute.begin(), valuesAttribute.end());
    for (const IModelObjectPtr& object : container->GetObjects(typesObject)) {
        const IQuorixAPIObjectPtr api(object);
        if (!api)
            continue;
        for (int k = 0; k < GetCountAttributes(api); ++k) {
            QString value;
            if (ReadRowAttribute(api, k, nameAttribute, &value) && wanted.contains(value))
                out.emplace_back(object, value);
        }
    }
    return out;
}

bool IsComponentFile(IPartPtr topPart, const QString& canonicalFile)
{
    if (!topPart || canonicalFile.isEmpty())
        return false;
    std::vector<IPartPtr> parts{topPart};
    std::set<std::wstring> seen;
    while (!parts.empty()) {
        const IPartPtr part = parts.back();
        parts.pop_back();
        const IPartsPtr children = part->GetParts();
        for (int i = 0; children && i < children->GetCount(); ++i)
            if (const IPartPtr child = children->GetItem(i)) {
                const std::wstring source = child->GetSourceFileName();
                if (seen.insert(source).second && !source.empty() &&
                    QFileInfo(QString::fromStdWString(source)).canonicalFilePath() == canonicalFile)
                    return true;
                parts.push_back(child);
            }
    }
    return false;
}
