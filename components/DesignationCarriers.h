// One designation, one element: who carries a designation in an assembly (its element list and its
// model: blocks, harnesses, the connectors of harnesses), whether giving it to an element would make
// two elements carry it, and the words naming both. The one rule of every path that gives a
// designation: the import, the designations dialog's rows, OK and "Обновить", the marking of a block
// or of a harness, a new harness subassembly, a terminal kit.
#pragma once

#include "components/MarkingRows.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <vector>

// An element that carries a designation, or is to be given one.
struct DesignatedElement {
    PartKind kind = PartKind::None; // None: not known
    QString designation{};            // what it carries now; empty when it carries none yet
    QString harness{};                // a connector's harness
    QString maksId{};                 // its id in the exchange files; empty when none is known
    const void* part = nullptr;     // its part in the model, by identity
    bool newPart = false;           // a part being made now: no part of the model is it
    int listRow = -1;               // its row in the element list weighed, from 0
    QString name{};                   // what the user knows it by beside its designation
    QString place{};                  // where it stands: a row of a file or of the element list
};

// Whether carrier is the element given: the same part, or the same row of the list; an element of no
// part yet (of a file, of a row) is the same as one nothing known tells apart from it: its kind, a
// connector's harness, its exchange id. A part being made is no element the model has.
bool SameElement(const DesignatedElement& carrier, const DesignatedElement& given);

// The elements of an assembly by the designation they carry.
class DesignationCarriers {
public:
    // The elements the model under top holds: each harness (a "cord_name" part), each block (a
    // "refdes_1" part that is neither) and each component of a harness (a part under it marked as its
    // connector, or with a designation of its own); a block's own connectors are no elements of the
    // list.
    // Parts the searches pass over are passed over. With names, each is named by its part.
    static DesignationCarriers OfModel(const qxapi::IPartPtr& top, bool names = true);
    // The rows of an element list, in order (listRow their place): each joins the first element of
    // its designation that no row joined yet, or stands as an element of its own (kind not known);
    // each takes its "MaksId". With places, each is placed by its row ("перечень элементов, строка n")
    // and the model's elements no row joined as in the model alone.
    void addListRows(const std::vector<QString>& rows, bool places = false);
    void add(DesignatedElement element);
    // The elements carrying designation, in the order added; valid until the next add.
    std::vector<const DesignatedElement*> carrying(const QString& designation) const;
    // The first element of that exchange id (not empty); null when none.
    const DesignatedElement* withMaksId(const QString& maksId) const;

private:
    std::vector<DesignatedElement> elements_;
    QHash<QString, std::vector<std::size_t>> byDesignation_;
    // The first element of each exchange id, noted as rows take theirs.
    QHash<QString, std::size_t> byMaksId_;
};

// The first carrier of designation that is neither the element given nor one whose part gives its
// designation up (released): giving it would make two elements carry it. Null when none.
const DesignatedElement* OtherCarrier(const DesignationCarriers& carriers, const QString& designation,
                                      const DesignatedElement& given, const QSet<const void*>& released = {});

// The harness, or the connector of a harness, that carries designation in the model; null when none.
// Such a row is no block: no model is placed for it and it goes into no terminal kit.
const DesignatedElement* HarnessCarrier(const DesignationCarriers& model, const QString& designation);

// The element as the refusals name it: its kind, designation (a connector's with its harness), name
// and place.
QString ElementText(const DesignatedElement& element);
// The refusal naming both: "БЦО <designation> было бы у двух элементов: <given> и <carrier>".
QString TwoCarriersText(const QString& designation, const DesignatedElement& given, const DesignatedElement& carrier);
// The same under the designations dialog's own refusal: "Дублирование БЦО!", then the line naming both.
QString DuplicateDesignationText(const QString& designation, const DesignatedElement& given, const DesignatedElement& carrier);
