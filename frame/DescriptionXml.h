// Reading one property out of the XML description of a reference-catalogue object.
//
// A property is an element "attribute" (at any depth) holding a "name" and, as a later sibling, a
// "value"; its direct child "attributecollection" holds the property's facets, built the same way.
// The facet named "Value" carries the property's value. Texts are trimmed before use.
#pragma once

#include <QDomDocument>
#include <QString>

// Descriptions are a few kilobytes; longer text is refused before it is parsed.
inline constexpr qsizetype maxDescriptionChars = 4 * 1024 * 1024;
// A property value is a name, a number or a standard's designation; a description holding a longer
// text in any element, or giving a longer value, cannot be read.
inline constexpr qsizetype maxPropertyValueChars = 4096;

// A description parsed once, searched for any number of properties.
class ObjectDescription {
public:
    explicit ObjectDescription(const QString& data);

    // True when the text is a description the reader can search at all: well-formed XML without a
    // document type, within the bounds above.
    bool isValid() const { return valid; }

    // The value of the property whose "name" holds attrName and whose "value" beside it holds
    // attrValue. False with resVal "" when the description is not valid, or has no such property with
    // a "Value" facet, or the value is longer than maxPropertyValueChars.
    bool read(const QString& attrName, const QString& attrValue, QString& resVal) const;

private:
    QDomDocument document;
    bool valid = false;
};

// The same search on the text data, parsed for this one search.
bool ReadDataFromObjectXml(const QString& data, const QString& attrName, const QString& attrValue, QString& resVal);

// ObjectDescription(data).isValid().
bool CheckObjectXml(const QString& data);

// The same search on the description kept in the file pathToFile; false also when the file cannot
// be opened or is longer than the bound.
bool ReadDataFromFileXml(const QString& pathToFile, const QString& attrName, const QString& attrValue, QString& resVal);
