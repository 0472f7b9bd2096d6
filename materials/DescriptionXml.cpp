#include "materials/DescriptionXml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>

#include <vector>

namespace {

// The walks below are iterative: a description may nest deeper than the stack would allow.

// The character data inside node (text and CDATA of nested elements too), in document order.
QString textOf(const QDomNode& node)
{
    QString text;
    QDomNode n = node.firstChild();
    while (!n.isNull() && n != node) {
        if (n.isText())  // CDATA sections are text too; comments are not
            text += n.nodeValue();
        if (n.isElement() && n.hasChildNodes()) {
            n = n.firstChild();
            continue;
        }
        while (!n.isNull() && n != node && n.nextSibling().isNull())
            n = n.parentNode();
        if (n.isNull() || n == node)
            break;
        n = n.nextSibling();
    }
    return text;
}

QString trimmedText(const QDomNode& node) { return textOf(node).trimmed(); }

// The elements named tag inside root (root itself excluded), in document order.
std::vector<QDomElement> elementsNamed(const QDomNode& root, const QString& tag)
{
    std::vector<QDomElement> found;
    QDomNode n = root.firstChild();
    while (!n.isNull() && n != root) {
        if (n.isElement()) {
            if (n.nodeName() == tag)
                found.push_back(n.toElement());
            if (n.hasChildNodes()) {
                n = n.firstChild();
                continue;
            }
        }
        while (!n.isNull() && n != root && n.nextSibling().isNull())
            n = n.parentNode();
        if (n.isNull() || n == root)
            break;
        n = n.nextSibling();
    }
    return found;
}

QDomElement nextSiblingNamed(const QDomElement& element, const QString& tag)
{
    for (QDomNode n = element.nextSibling(); !n.isNull(); n = n.nextSibling())
        if (n.isElement() && n.nodeName() == tag)
            return n.toElement();
    return {};
}

QDomElement firstChildNamed(const QDomElement& element, const QString& tag)
{
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement() && n.nodeName() == tag)
            return n.toElement();
    return {};
}

// The value of the first "Value" facet of a property's collection.
bool valueFacet(const QDomElement& collection, QString& resVal)
{
    static const QString attributeTag = QStringLiteral("attribute");
    static const QString nameTag = QStringLiteral("name");
    static const QString valueTag = QStringLiteral("value");
    for (const QDomElement& facet : elementsNamed(collection, attributeTag))
        for (const QDomElement& name : elementsNamed(facet, nameTag)) {
            if (trimmedText(name) != QLatin1String("Value"))
                continue;
            const QDomElement value = nextSiblingNamed(name, valueTag);
            if (value.isNull())
                continue;
            resVal = trimmedText(value);
            return true;
        }
    return false;
}

// A description is a few levels deep; the document model's own parser and clean-up recurse per
// level, so text nested deeper than this is refused before it is built.
constexpr int maxDepth = 512;

// Well-formed, not nested too deep, and without a document type: descriptions carry none, and one
// that declares it (and with it entities) is refused.
bool acceptable(const QString& data)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

bool parse(const QString& data, QDomDocument& document) { return acceptable(data) && document.setContent(data, true); }

} // namespace

bool CheckObjectXml(const QString& data)
{
    QDomDocument document;
    return parse(data, document);
}

bool ReadDataFromObjectXml(const QString& data, const QString& attrName, const QString& attrValue, QString& resVal)
{
    resVal.clear();
    QDomDocument document;
    if (!parse(data, document))
        return false;

    static const QString attributeTag = QStringLiteral("attribute");
    static const QString nameTag = QStringLiteral("name");
    static const QString valueTag = QStringLiteral("value");
    static const QString collectionTag = QStringLiteral("attributecollection");
    for (const QDomElement& candidate : elementsNamed(document, attributeTag))
        for (const QDomElement& name : elementsNamed(candidate, nameTag)) {
            if (trimmedText(name) != attrName)
                continue;
            const QDomElement value = nextSiblingNamed(name, valueTag);
            if (value.isNull() || trimmedText(value) != attrValue)
                continue;
            const QDomElement collection = firstChildNamed(candidate, collectionTag);
            if (collection.isNull())
                continue;
            if (valueFacet(collection, resVal))
                return true;
        }
    return false;
}

bool ReadDataFromFileXml(const QString& pathToFile, const QString& attrName, const QString& attrValue, QString& resVal)
{
    resVal.clear();
    QFile file(pathToFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    const QString data = stream.readAll();
    file.close();
    return ReadDataFromObjectXml(data, attrName, attrValue, resVal);
}
