#include "settings/ChainNames.h"

#include <algorithm>

namespace {

QString padded(const QString& number, qsizetype length) { return QString(length - number.size(), u'0') + number; }

bool bothBounds(const ChainNameInputs& inputs) { return !inputs.numFrom.isEmpty() && !inputs.numTo.isEmpty(); }

} // namespace

QString ComposeChainName(const ChainNameInputs& inputs, const QString& number)
{
    QString name = inputs.sign;
    if (inputs.textFromOn)
        name += inputs.textFrom;
    name += number;
    if (inputs.textToOn)
        name += inputs.textTo;
    return name;
}

QStringList PreviewChainNames(const ChainNameInputs& inputs)
{
    if (!bothBounds(inputs)) {
        const QString name = ComposeChainName(inputs, QString());
        return {name, name};
    }
    QString from = inputs.numFrom;
    QString to = inputs.numTo;
    if (inputs.align) {
        const qsizetype length = std::max(from.size(), to.size());
        from = padded(from, length);
        to = padded(to, length);
    }
    return {ComposeChainName(inputs, from), ComposeChainName(inputs, to)};
}

QStringList GenerateChainNames(const ChainNameInputs& inputs)
{
    if (!bothBounds(inputs))
        return {ComposeChainName(inputs, QString())};
    const int from = inputs.numFrom.toInt();
    const int to = inputs.numTo.toInt();
    const bool pad = inputs.align && inputs.numFrom.size() != inputs.numTo.size();
    const qsizetype length = std::max(inputs.numFrom.size(), inputs.numTo.size());
    QStringList names;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
        QString number = QString::number(i);
        if (pad && number.size() < length)
            number = padded(number, length);
        names.append(ComposeChainName(inputs, number));
    }
    return names;
}

bool HasChainSeparator(const QString& name)
{
    return name.contains(u'#') || name.contains(u'$') || name.contains(u'&');
}
