// Reading one property out of the XML description of a reference-catalogue object.
//
// A property is an element "attribute" (at any depth) holding a "name" and, as a later sibling, a
// "value"; its direct child "attributecollection" holds the property's facets, built the same way.
// The facet named "Value" carries the property's value. Texts are trimmed before use.
#pragma once

#include <QString>

// The value of the property whose "name" holds attrName and whose "value" beside it holds attrValue.
// False with resVal "" when the text is not well-formed XML, declares a document type, or has no
// such property with a "Value" facet.
bool ReadDataFromObjectXml(const QString& data, const QString& attrName, const QString& attrValue, QString& resVal);

// True when data is a description the reader can search at all: well-formed XML without a
// document type.
bool CheckObjectXml(const QString& data);

// The same search on the description kept in the file pathToFile; false also when the file cannot
// be opened.
bool ReadDataFromFileXml(const QString& pathToFile, const QString& attrName, const QString& attrValue, QString& resVal);
