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

std::vector<std::pair<QString, QString>> ContactPinSignals(const std::vector<QString>& rows, bool fullTable, bool allRows)
{
    std::vector<std::pair<QString, QString>> pinSignals;
    std::vector<QStringList> fields;
    for (const QString& r : rows)
        fields.push_back(SplitContactRow(r));
    auto take = [&](bool checkedOnly) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (checkedOnly && fields[i][cfCheck].toInt() != contactChecked)
                continue;
            pinSignals.emplace_back(fullTable ? rows[i] : fields[i][cfName], fullTable ? QString() : fields[i][cfChain]);
        }
    };
    take(!allRows);
    if (pinSignals.empty())
        take(false);
    return pinSignals;
}
