#include "frame/MaterialRecord.h"

QStringList SplitMaterialRecord(const QString& record)
{
    QStringList fields = record.split(materialSeparator);
    while (fields.size() < materialFieldCount)
        fields.append(QString());
    if (fields.size() > materialFieldCount)
        fields.erase(fields.begin() + materialFieldCount, fields.end());
    return fields;
}
