#include "components/ElementRows.h"

#include "frame/NamedFields.h"

#include <QStringView>

namespace {
const QChar fieldSeparator('#');
}

QStringList SplitElementRow(const QString& row) { return row.split(fieldSeparator, Qt::KeepEmptyParts); }

QString JoinElementRow(const QStringList& fields) { return fields.join(fieldSeparator); }

QString ElementRowField(const QStringList& fields, int index) { return fields.value(index); }

QString ElementRowDesignation(const QString& row) { return SeparatedField(row, fieldSeparator, ElementDesignation).toString(); }

qsizetype ElementRowOfDesignation(const QVector<QString>& rows, const QString& designation)
{
    if (designation.isEmpty())
        return -1;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (ElementRowDesignation(rows.at(i)) == designation)
            return i;
    return -1;
}

QStringList ElementRowForTree(const QString& row)
{
    QStringList fields = SplitElementRow(row);
    while (fields.size() <= ElementDesignation)
        fields.append(QString());
    return fields;
}

QString ElementFieldFromHost(QString text) { return text.replace(fieldSeparator, QLatin1Char(' ')); }

QList<QPair<QString, QString>> SplitElementExtras(const QString& extras)
{
    QList<QPair<QString, QString>> items;
    for (const QString& item : extras.split(QLatin1Char('$'), Qt::KeepEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char('='), Qt::KeepEmptyParts);
        if (parts.size() < 2)
            continue;
        items.append({parts.at(0), parts.at(1)});
    }
    return items;
}

QString ElementRowMaksId(const QString& row)
{
    // As SplitElementExtras reads the items: the key before the first '=', the value up to the next.
    for (const QStringView item : SeparatedField(row, fieldSeparator, ElementExtras).tokenize(u'$'))
        if (const qsizetype equals = item.indexOf(u'='); equals >= 0 && item.first(equals) == u"MaksId") {
            const QStringView value = item.sliced(equals + 1);
            return value.first(value.contains(u'=') ? value.indexOf(u'=') : value.size()).toString();
        }
    return {};
}
