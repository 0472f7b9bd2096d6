#include "connections/contactrow.h"

QStringList SplitContactRow(const QString& row)
{
    QStringList fields = row.split(u'#');
    while (fields.size() < contactFieldCount)
        fields.append(QString());
    return fields;
}

QString JoinContactRow(const QStringList& fields)
{
    QStringList six = fields.mid(0, contactFieldCount);
    while (six.size() < contactFieldCount)
        six.append(QString());
    return six.join(u'#');
}
