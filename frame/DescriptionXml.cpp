#include "frame/DescriptionXml.h"

#include "frame/XmlGuard.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTextStream>

#include <algorithm>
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

QString trimmedText(const QDomNode& node)
{
    // Most texts are one text node.
    const QDomNode only = node.firstChild();
    if (!only.isNull() && only.nextSibling().isNull() && only.isText())
        return only.nodeValue().trimmed();
    return textOf(node).trimmed();
}

// The elements named tag inside root (root itself excluded), in document order.
std::vector<QDomElement> elementsNamed(const QDomNode& root, const QString& tag)
{
    std::vector<QDomElement> found;
    ForEachXmlElement(root, [&](const QDomElement& e) {
        if (e.nodeName() == tag)
            found.push_back(e);
        return true;
    });
    return found;
}

QDomElement nextSiblingNamed(const QDomElement& element, const QString& tag)
{
    for (QDomNode n = element.nextSibling(); !n.isNull(); n = n.nextSibling())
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

// A description is a few levels deep; text nested deeper than this is refused before it is built.
constexpr int maxDepth = 512;

// Not nested too deep and without a document type: descriptions carry none, and one that declares
// it (and with it entities) is refused. A light scan of the markup, ahead of the parser; it skips
// comments, CDATA sections and processing instructions, and counts every start tag that is not
// closed at once, so that it never counts fewer levels than the parser would see.
bool acceptable(const QString& data)
{
    if (data.size() > maxDescriptionChars)
        return false;
    const QChar* c = data.constData();
    const QChar* const end = c + data.size();
    auto startsWith = [&](const QChar* at, QLatin1StringView text) {
        return end - at >= text.size() && QStringView(at, text.size()) == text;
    };
    auto skipPast = [&](const QChar* from, QLatin1StringView text) {
        const qsizetype at = QStringView(from, end).indexOf(text);
        return at < 0 ? end : from + at + text.size();
    };
    int depth = 0;
    // Characters of text since the last tag: CDATA counts, comments and instructions do not.
    qsizetype run = 0;
    while (c < end) {
        if (*c != u'<') {
            if (++run > maxPropertyValueChars)
                return false;
            ++c;
            continue;
        }
        if (startsWith(c, QLatin1StringView("<!--"))) {
            c = skipPast(c + 4, QLatin1StringView("-->"));
        } else if (startsWith(c, QLatin1StringView("<![CDATA["))) {
            const QChar* const from = c + 9;
            c = skipPast(from, QLatin1StringView("]]>"));
            run += c - from;
            if (run > maxPropertyValueChars)
                return false;
        } else if (startsWith(c, QLatin1StringView("<?"))) {
            c = skipPast(c + 2, QLatin1StringView("?>"));
        } else if (startsWith(c, QLatin1StringView("<!"))) {
            return false;
        } else if (startsWith(c, QLatin1StringView("</"))) {
            --depth;
            run = 0;
            c = skipPast(c + 2, QLatin1StringView(">"));
        } else {
            if (++depth > maxDepth)
                return false;
            run = 0;
            // To the end of the start tag; a '>' inside a quoted value does not end it.
            QChar quote;
            for (++c; c < end; ++c) {
                if (!quote.isNull()) {
                    if (*c == quote)
                        quote = QChar();
                } else if (*c == u'"' || *c == u'\'') {
                    quote = *c;
                } else if (*c == u'>') {
                    if (c[-1] == u'/')
                        --depth;
                    ++c;
                    break;
                }
            }
        }
    }
    return true;
}

bool parse(const QString& data, QDomDocument& document)
{
    return acceptable(data) && ParseGuardedXml(data, document, maxDepth, true);
}

} // namespace

ObjectDescription::ObjectDescription(const QString& data) : valid(parse(data, document)) {}

bool CheckObjectXml(const QString& data) { return ObjectDescription(data).isValid(); }

bool ReadDataFromObjectXml(const QString& data, const QString& attrName, const QString& attrValue, QString& resVal)
{
    return ObjectDescription(data).read(attrName, attrValue, resVal);
}

bool ObjectDescription::read(const QString& attrName, const QString& attrValue, QString& resVal) const
{
    resVal.clear();
    if (!valid)
        return false;

    // The candidates are the "attribute" elements in document order, each tried with the "name"
    // elements inside it. A candidate is tried only for a "name" that holds attrName with a later
    // sibling "value" that holds attrValue, and what it gives depends on the candidate alone. So the
    // first candidate that gives a value is found by walking the "name" elements once, in order,
    // and trying the enclosing "attribute" elements of each matching one, outermost first: those
    // of a later "name" that enclose no earlier one all start after it.
    static const QString attributeTag = QStringLiteral("attribute");
    static const QString nameTag = QStringLiteral("name");
    static const QString valueTag = QStringLiteral("value");
    static const QString collectionTag = QStringLiteral("attributecollection");
    std::vector<QDomNode> tried;
    bool found = false;
    ForEachXmlElement(document, [&](const QDomElement& name) {
        if (name.nodeName() != nameTag || trimmedText(name) != attrName)
            return true;
        const QDomElement value = nextSiblingNamed(name, valueTag);
        if (value.isNull() || trimmedText(value) != attrValue)
            return true;
        std::vector<QDomElement> enclosing;
        for (QDomNode n = name.parentNode(); !n.isNull(); n = n.parentNode())
            if (n.isElement() && n.nodeName() == attributeTag)
                enclosing.push_back(n.toElement());
        for (auto it = enclosing.rbegin(); it != enclosing.rend(); ++it) {
            if (std::find(tried.begin(), tried.end(), *it) != tried.end())
                continue;
            tried.push_back(*it);
            const QDomElement collection = FirstChildXmlElement(*it, collectionTag);
            if (!collection.isNull() && valueFacet(collection, resVal)) {
                found = true;
                return false;
            }
        }
        return true;
    });
    if (found && resVal.size() > maxPropertyValueChars) {
        resVal.clear();
        return false;
    }
    return found;
}

bool ReadDataFromFileXml(const QString& pathToFile, const QString& attrName, const QString& attrValue, QString& resVal)
{
    resVal.clear();
    QFile file(pathToFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A character takes at least one byte: what the bound refuses is never read whole.
    QTextStream stream(&file);
    const QString data = stream.read(maxDescriptionChars + 1);
    file.close();
    return ReadDataFromObjectXml(data, attrName, attrValue, resVal);
}
