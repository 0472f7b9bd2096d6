// Reading XML that comes from outside into a document model. The guard in front of the parse refuses
// a document type (so no entity is ever declared, let alone fetched) and nesting deeper than a bound,
// because the model's parser and clean-up recurse once per level; the walks after it are iterative.
// Header-only, so that readers of any layer use it with Qt Xml alone.
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamReader>

// Refused: a reader's own test of an element (below) said no.
enum class XmlShape { Acceptable, DocumentType, TooDeep, Refused };

// Scans the markup up to a document type (unless allowed) or an element nested deeper than
// maxDepth. Text that is not well-formed is Acceptable here and fails the parse. Input is a
// QByteArray (encoding taken from the declaration) or a QString. element, when given, sees every
// start element in the same pass and refuses the document by returning false (the reader stands on
// that element).
template <class Input, class Element>
XmlShape XmlShapeOf(const Input& xml, int maxDepth, bool allowDocumentType, Element element)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!allowDocumentType)
                return XmlShape::DocumentType;
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return XmlShape::TooDeep;
            if (!element(reader))
                return XmlShape::Refused;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return XmlShape::Acceptable;
}

template <class Input>
XmlShape XmlShapeOf(const Input& xml, int maxDepth, bool allowDocumentType = false)
{
    return XmlShapeOf(xml, maxDepth, allowDocumentType, [](const QXmlStreamReader&) { return true; });
}

// Parses guarded XML into document; false when the guard refuses it or it is not well-formed.
template <class Input>
bool ParseGuardedXml(const Input& xml, QDomDocument& document, int maxDepth, bool namespaceProcessing)
{
    return XmlShapeOf(xml, maxDepth) == XmlShape::Acceptable && document.setContent(xml, namespaceProcessing) &&
           document.doctype().name().isEmpty();
}

// Calls visit for every element inside root (root excluded), in document order, while it returns
// true. Iterative: a document may nest deeper than the stack would allow.
template <class Visit>
void ForEachXmlElement(const QDomNode& root, Visit visit)
{
    QDomNode n = root.firstChild();
    while (!n.isNull() && n != root) {
        if (n.isElement()) {
            if (!visit(n.toElement()))
                return;
            if (n.hasChildNodes()) {
                n = n.firstChild();
                continue;
            }
        }
        while (!n.isNull() && n != root && n.nextSibling().isNull())
            n = n.parentNode();
        if (n.isNull() || n == root)
            return;
        n = n.nextSibling();
    }
}

// The first child element of parent named tag; a null element when there is none.
inline QDomElement FirstChildXmlElement(const QDomNode& parent, const QString& tag)
{
    for (QDomNode n = parent.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement() && n.nodeName() == tag)
            return n.toElement();
    return {};
}
