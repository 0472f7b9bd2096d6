// Names of electrical chains generated in bulk: a sign, an optional text, a number from a range
// and an optional text, put together without anything between them.
#pragma once

#include <QString>
#include <QStringList>

struct ChainNameInputs {
    QString sign;
    bool textFromOn = false;
    QString textFrom;
    // The two bounds as typed; either may be empty.
    QString numFrom;
    QString numTo;
    // Pad the numbers with zeros to the length of the longer bound.
    bool align = false;
    bool textToOn = false;
    QString textTo;
};

// One name with the given number text (none when empty).
QString ComposeChainName(const ChainNameInputs& inputs, const QString& number);

// The first and the last name as the bounds stand: the bounds as typed, the shorter padded with
// zeros when aligning; without both bounds, the name without a number twice.
QStringList PreviewChainNames(const ChainNameInputs& inputs);

// Every name of the range, lower bound to upper whatever order they were typed in; one name
// without a number unless both bounds are given.
QStringList GenerateChainNames(const ChainNameInputs& inputs);

// Characters that separate the fields of the records a chain name is written into.
bool HasChainSeparator(const QString& name);
