// The specification properties that the library may write on parts: the active document's, then
// those of the host's property libraries "ecad.lpt" and "PDM_data.lpt", each name once.
#pragma once

#include "journal/Written.h"

#include <qxapi/document.h>
#include <qxapi/properties.h>

#include <QList>
#include <QString>

// The folder that holds "Sys" with the host's property libraries, ending in "/": the parent of the
// host program's folder.
QString PropertyLibraryRoot(const QString& appDir);

// Appends the properties not yet named in `namePropertyes`; entry j of `propertyes` is the handle
// of name j. A name that two sources define keeps the handle of the first.
void GetPropertyes(QList<QString>& namePropertyes, QList<qxapi::IPropertyPtr>& propertyes);

// The text as the value of property on the part keeper stands for, the property updated. False when
// the host refused the value. The journal names doc (null: the active document) for the write.
// inModelFile: the keeper is a part whose model file holds the value, which stays there when the
// part, made in the open journal, goes again; the write is recorded all the same, for that file.
Written WriteProperty(const qxapi::IPropertyKeeperPtr& keeper, const qxapi::IPropertyPtr& property, const QString& text,
                      const qxapi::IQuorixDocumentPtr& doc = {}, bool inModelFile = false);
