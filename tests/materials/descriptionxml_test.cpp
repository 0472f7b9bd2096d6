// Reading one property out of a catalogue object's description.
#include "frame/DescriptionXml.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString descriptionFixtures = QStringLiteral(VIVEV_SOURCE_DIR "/tests/fixtures/catalogue/");

QString fixture(const QString& name)
{
    QFile file(descriptionFixtures + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

struct ReadCase {
    const char* title;
    bool found;
    const char* value;
};

} // namespace

TEST(DescriptionXml, FindsTheValueFacetOfTheNamedPropertyAndNothingElse)
{
    const QString xml = fixture("description-cases.xml");
    const ReadCase cases[] = {
        {"Марка", true, "ТВ-40"},                       // name, title and value trimmed
        {"Пустое", true, ""},                           // an empty value is a value
        {"Обратный", false, ""},                        // value before its name
        {"Вложенный", true, "глубоко"},                 // facet nested inside another facet
        {"Строчный", false, ""},                        // "value" is not "Value"
        {"Дважды", true, "первое"},                     // first with a collection wins
        {"Без коллекции", false, ""},
        {"Составной", true, "часть первая и вторая"},   // CDATA and nested text count, comments do not
        {"Без значения", false, ""},                    // a "Value" facet without its value element
        {"С префиксом", false, ""},                     // "c:attribute" is no "attribute"
        {"марка", false, ""},                           // letter case matters
        {"Марка ", false, ""},                          // the asked title is not trimmed
        {"Отсутствует", false, ""},
    };
    for (const ReadCase& c : cases) {
        QString value = QStringLiteral("stale");
        EXPECT_EQ(ReadDataFromObjectXml(xml, "PropertyName", QString::fromUtf8(c.title), value), c.found) << c.title;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.title;
    }
    QString value;
    EXPECT_FALSE(ReadDataFromObjectXml(xml, "PropertyName ", "Марка", value)) << "the key is not trimmed either";
}

TEST(DescriptionXml, TextThatIsNoDescriptionGivesNothing)
{
    const QString bad[] = {
        "",
        "   ",
        "not xml at all",
        "<object><attribute><name>PropertyName</name><value>Марка</value>",   // cut short
        "<object><attribute></object>",
    };
    for (const QString& xml : bad) {
        QString value = QStringLiteral("stale");
        EXPECT_FALSE(ReadDataFromObjectXml(xml, "PropertyName", "Марка", value)) << xml.toStdString();
        EXPECT_EQ(value, "");
    }
}

TEST(DescriptionXml, HostileDescriptionsAreRefusedWithoutReadingFilesOrExhaustingTheStack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = dir.filePath("secret.txt");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SECRET");
    file.close();
    const QString property = "<attribute><name>PropertyName</name><value>Марка</value><attributecollection>"
                             "<attribute><name>Value</name><value>%1</value></attribute>"
                             "</attributecollection></attribute>";

    const QString external = "<?xml version=\"1.0\"?><!DOCTYPE object [<!ENTITY x SYSTEM \"file://" + secret +
                             "\">]><object>" + property.arg("&x;") + "</object>";
    QString laughs = "<?xml version=\"1.0\"?><!DOCTYPE object [<!ENTITY a \"hahahahahahahahahaha\">";
    for (char e = 'b'; e <= 'j'; ++e)
        laughs += QString("<!ENTITY %1 \"%2\">").arg(QChar(e)).arg(QString("&%1;").arg(QChar(e - 1)).repeated(10));
    laughs += "]><object>" + property.arg("&j;") + "</object>";
    const QString declared = "<?xml version=\"1.0\"?><!DOCTYPE object><object>" + property.arg("ТВ-40") + "</object>";
    const int depth = 200000;
    const QString deep = "<object>" + QString("<a>").repeated(depth) + property.arg("ТВ-40") +
                         QString("</a>").repeated(depth) + "</object>";
    const QString deepValue = "<object>" + property.arg(QString("<b>").repeated(depth) + "x" + QString("</b>").repeated(depth)) +
                              "</object>";

    for (const QString& xml : {external, laughs, declared, deep, deepValue}) {
        QString value = QStringLiteral("stale");
        EXPECT_FALSE(ReadDataFromObjectXml(xml, "PropertyName", "Марка", value));
        EXPECT_EQ(value, "");
    }
    // Nesting far deeper than any description is refused; a plain deep one is read.
    const QString nested = "<object>" + QString("<a>").repeated(100) + property.arg("ТВ-40") +
                           QString("</a>").repeated(100) + "</object>";
    QString value;
    EXPECT_TRUE(ReadDataFromObjectXml(nested, "PropertyName", "Марка", value));
    EXPECT_EQ(value, "ТВ-40");
}

TEST(DescriptionXml, ValuesAndDescriptionsBeyondTheirBoundsCannotBeRead)
{
    const QString property = "<attribute><name>PropertyName</name><value>Марка</value><attributecollection>"
                             "<attribute><name>Value</name><value>%1</value></attribute>"
                             "</attributecollection></attribute>";
    const auto object = [&](const QString& value) { return "<object>" + property.arg(value) + "</object>"; };
    const QString longest(maxPropertyValueChars, u'Щ');
    const QString half(maxPropertyValueChars / 2 + 1, u'Щ');
    const struct {
        const char* what;
        QString xml;
        bool read;
    } cases[] = {
        {"a value at the bound", object(longest), true},
        {"a value one past it", object(longest + u'Щ'), false},
        {"a value in CDATA past it", object("<![CDATA[" + longest + "]]>Щ"), false},
        {"a value of nested elements past it", object("<b>" + half + "</b><b>" + half + "</b>"), false},
        {"a description past its bound, in a comment", object("ТВ-40") + "<!--" + QString(maxDescriptionChars, u' ') + "-->",
         false},
    };
    for (const auto& c : cases) {
        QString value = QStringLiteral("stale");
        EXPECT_EQ(ReadDataFromObjectXml(c.xml, "PropertyName", "Марка", value), c.read) << c.what;
        EXPECT_EQ(value.isEmpty(), !c.read) << c.what;
        EXPECT_EQ(CheckObjectXml(c.xml), ObjectDescription(c.xml).isValid()) << c.what;
    }

    // A whole description is bound too: at the bound it reads, one character past it it is refused.
    const QString head = object("ТВ-40") + "<!--";
    const QString atBound = head + QString(maxDescriptionChars - head.size() - 3, u' ') + "-->";
    ASSERT_EQ(atBound.size(), maxDescriptionChars);
    EXPECT_TRUE(ObjectDescription(atBound).isValid());
    EXPECT_FALSE(ObjectDescription(head + QString(maxDescriptionChars - head.size() - 2, u' ') + "-->").isValid());

    // One parse serves any number of properties.
    const ObjectDescription description(object("ТВ-40"));
    QString value;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(description.read("PropertyName", "Марка", value));
        EXPECT_EQ(value, "ТВ-40");
    }
}

TEST(DescriptionXml, ReadsADescriptionFileAndRefusesAMissingOne)
{
    QString value;
    EXPECT_TRUE(ReadDataFromFileXml(descriptionFixtures + "lug.xml", "PropertyName", "Масса", value));
    EXPECT_EQ(value, "2,5");
    value = QStringLiteral("stale");
    EXPECT_FALSE(ReadDataFromFileXml(descriptionFixtures + "no-such-file.xml", "PropertyName", "Масса", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(ReadDataFromFileXml(descriptionFixtures, "PropertyName", "Масса", value)) << "a folder is no description";

    // A description saved in UTF-16 with its byte-order mark reads the same.
    QTemporaryDir dir;
    QFile utf16(dir.filePath("lug16.xml"));
    ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
    const QString text = fixture("lug.xml").replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    utf16.write("\xff\xfe");
    utf16.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    utf16.close();
    EXPECT_TRUE(ReadDataFromFileXml(dir.filePath("lug16.xml"), "PropertyName", "Обозначение стандарта", value));
    EXPECT_EQ(value, "ГОСТ 23598");
}
