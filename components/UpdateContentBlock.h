// Moving a block or harness of the assembly to a new designation (or re-applying the same one)
// without losing its harness materials or its harness rows.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QString>

// Re-marks part (a block or harness) under refdesNew: the material tables of the part and of its
// connectors, and a harness's "name" and "number", survive the removal of the old marking, which goes
// only once the new one is laid. False when the host refused a write: the part and its connectors
// then keep their earlier marking (as far as the host lets the new one be taken back, the rest noted
// in the open journal), and their materials in any case; the caller tells the user
// (RedesignationNotSavedMessage). Leaves the leaders as they are.
Written RedesignatePartMarking(const qxapi::IPartPtr& part, const QString& refdesOld, const QString& refdesNew,
                               const qxapi::IQuorixDocument3DPtr& document);
// The headline of a re-marking of part under designation that the host refused: a harness's,
// whose materials it keeps, "Не удалось сохранить материалы жгута <designation>."; a block's "Не
// удалось изменить БЦО блока <designation>.".
QString RedesignationNotSavedMessage(const qxapi::IPartPtr& part, const QString& designation);

// RedesignatePartMarking, then last the old designation's leaders deleted.
Written RedesignatePart(const qxapi::IPartPtr& part, const QString& refdesOld, const QString& refdesNew,
                        const qxapi::IQuorixDocument3DPtr& document);

// Finds the block (else the harness) of the active document that carries refdesOld and re-marks it
// under refdesNew; then rebuilds document when given. An unknown or empty designation changes nothing.
// False as RedesignatePart gives it.
Written UpdateContentBlock(const qxapi::IQuorixDocument3DPtr& document, const QString& refdesOld,
                           const QString& refdesNew);
