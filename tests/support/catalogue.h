// Object descriptions of the stand-in reference catalogue, made up in tests.
#pragma once

#include <QString>

#include <utility>
#include <vector>

// A description with the given properties, each with its "Value" facet.
inline QString Description(const std::vector<std::pair<QString, QString>>& properties)
{
    QString xml = "<object><attributecollection>";
    for (const auto& [title, value] : properties)
        xml += "<attribute><name>PropertyName</name><value>" + title +
               "</value><attributecollection><attribute><name>Value</name><value>" + value +
               "</value></attribute></attributecollection></attribute>";
    return xml + "</attributecollection></object>";
}
