// Reading XML that comes from outside into a document model. The guard in front of the parse refuses
// a document type (so no entity is ever declared, let alone fetched) and nesting deeper than a bound,
// because the model's parser and clean-up recurse once per level; the walks after it are iterative.
// A reader may also bound the attributes of one element, looked for before any parse.
// Header-only, so that readers of any layer use it with Qt Xml alone.
#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cstring>
#include <optional>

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

// An element of a document as its start tag gives it, for a reader's reason.
struct XmlElementAt {
    QString tag;
    // Its "name" attribute as written (entities unresolved), when it has one.
    std::optional<QString> name;
    // The line its start tag begins on, counted from 1.
    qint64 line = 0;
};

namespace xmlguard {

inline char16_t unitAt(const QByteArray& text, qsizetype i) { return static_cast<unsigned char>(text[i]); }
inline char16_t unitAt(const QString& text, qsizetype i) { return text[i].unicode(); }
inline QString textAt(const QByteArray& text, qsizetype from, qsizetype size) { return QString::fromUtf8(text.mid(from, size)); }
inline QString textAt(const QString& text, qsizetype from, qsizetype size) { return text.mid(from, size); }
inline bool blank(char16_t u) { return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r'; }

// The tag and "name" of the start tag at from (its '<'); one reading of that tag alone.
template <class Text>
XmlElementAt describe(const Text& text, qsizetype from, qint64 line)
{
    const qsizetype n = text.size();
    XmlElementAt element;
    element.line = line;
    qsizetype i = from + 1;
    while (i < n && !blank(unitAt(text, i)) && unitAt(text, i) != u'/' && unitAt(text, i) != u'>')
        ++i;
    element.tag = textAt(text, from + 1, i - from - 1);
    while (i < n && unitAt(text, i) != u'>') {
        while (i < n && blank(unitAt(text, i)))
            ++i;
        const qsizetype key = i;
        while (i < n && unitAt(text, i) != u'=' && unitAt(text, i) != u'>' && !blank(unitAt(text, i)))
            ++i;
        const qsizetype keyEnd = i;
        while (i < n && blank(unitAt(text, i)))
            ++i;
        if (i >= n || unitAt(text, i) != u'=') {
            // Not an attribute (a '/' or stray text): passed over.
            if (i < n && unitAt(text, i) != u'>')
                ++i;
            continue;
        }
        ++i;
        while (i < n && blank(unitAt(text, i)))
            ++i;
        const char16_t quote = i < n ? unitAt(text, i) : 0;
        if (quote != u'"' && quote != u'\'')
            continue;
        const qsizetype value = ++i;
        while (i < n && unitAt(text, i) != quote)
            ++i;
        if (!element.name && textAt(text, key, keyEnd - key) == QLatin1String("name"))
            element.name = textAt(text, value, i - value);
        ++i;
    }
    return element;
}

// The first start tag of more than maxAttributes attributes, each counted by its '=' outside the
// quoted values; comments, character data, instructions and the document type are passed over.
template <class Text>
std::optional<XmlElementAt> crowded(const Text& text, int maxAttributes)
{
    const qsizetype n = text.size();
    qint64 line = 1;
    const auto startsAt = [&](qsizetype i, const char* marker) {
        for (qsizetype k = 0; marker[k] != 0; ++k)
            if (i + k >= n || unitAt(text, i + k) != char16_t(marker[k]))
                return false;
        return true;
    };
    // Just past the end marker, the lines on the way counted; n when it never comes.
    const auto past = [&](qsizetype i, const char* marker) {
        for (; i < n; ++i) {
            if (startsAt(i, marker))
                return i + qsizetype(std::strlen(marker));
            if (unitAt(text, i) == u'\n')
                ++line;
        }
        return n;
    };
    qsizetype i = 0;
    while (i < n) {
        const char16_t u = unitAt(text, i);
        if (u == u'\n')
            ++line;
        if (u != u'<') {
            ++i;
            continue;
        }
        if (startsAt(i, "<!--")) {
            i = past(i + 4, "-->");
            continue;
        }
        if (startsAt(i, "<![CDATA[")) {
            i = past(i + 9, "]]>");
            continue;
        }
        if (startsAt(i, "<?")) {
            i = past(i + 2, "?>");
            continue;
        }
        const bool declaration = startsAt(i, "<!");
        const bool end = startsAt(i, "</");
        const qsizetype tag = i;
        const qint64 tagLine = line;
        int attributes = 0;
        int brackets = 0;
        char16_t quote = 0;
        for (++i; i < n; ++i) {
            const char16_t c = unitAt(text, i);
            if (c == u'\n')
                ++line;
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (declaration && (c == u'[' || c == u']')) {
                brackets += c == u'[' ? 1 : -1;
            } else if (c == u'>' && brackets <= 0) {
                break;
            } else if (c == u'=' && !declaration && !end && ++attributes > maxAttributes) {
                return describe(text, tag, tagLine);
            }
        }
        ++i;
    }
    return std::nullopt;
}

} // namespace xmlguard

// The first element of xml whose start tag holds more than maxAttributes attributes, found in one
// pass over the text without parsing it: a parser checks each attribute against every earlier one of
// its element, so that one element of 200,000 attributes would take minutes there. xml is read in
// the encoding its byte-order mark or first bytes show (UTF-16 and UTF-32 are decoded first); any
// other encoding keeps the markup's characters as single bytes. Markup that is not well-formed is
// passed over as far as it goes, for the parse to refuse.
inline std::optional<XmlElementAt> CrowdedXmlElement(const QByteArray& xml, int maxAttributes)
{
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(xml, u'<');
    if (encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1) {
        QStringDecoder decode(*encoding);
        const QString text = decode(xml);
        return xmlguard::crowded(text, maxAttributes);
    }
    return xmlguard::crowded(xml, maxAttributes);
}
