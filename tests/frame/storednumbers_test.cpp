// Numbers as the readers take them from stored text, and the check of a harness material's numbers
// (its row and its tubes) by the same rule.
#include "frame/MaterialNumbers.h"
#include "frame/MaterialRecord.h"
#include "frame/StoredNumbers.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <functional>

TEST(StoredNumbers, ACountIsAWholeNumberAFractionOfZerosAside)
{
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"3", true, 3},     {"3.0", true, 3},   {" 3.00 ", true, 3},  {"3.", true, 3},          {"-7.0", true, -7},
        {"2.5", false, 0},  {"3.01", false, 0}, {"1e0", false, 0},    {".0", false, 0},         {"", false, 0},
        {"x", false, 0},    {"nan", false, 0},  {"inf", false, 0},    {"2147483648", false, 0}, {"1,000", false, 0},
    };
    for (const auto& c : cases) {
        bool number = !c.number;
        EXPECT_EQ(StoredNumberValue(c.text, StoredNumberKind::Integer, &number), c.value) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

// Each number of a material row and of a material's tube, set to each hostile value (the others as
// stored): named by its column, or taken.
TEST(StoredNumbers, AMaterialsNumbersByTheHostileValues)
{
    const QStringList values{"nan", "inf", "-1e308", "1e-300", "-7", "2e9", "2.5", "3.0", ""};
    const MaterialRecord stored = ParseMaterialRecord(u"Трубка$7$ТУ$0.15$1$м$0.012$$Трубка$Материалы$$$0$$");
    ASSERT_TRUE(MaterialRowNumberFaults(stored).isEmpty());
    ASSERT_TRUE(MaterialTubeNumberFaults("1.5", "3").isEmpty());
    const auto row = [&stored](QString MaterialRecord::* member) {
        return [&stored, member](const QString& value) {
            MaterialRecord material = stored;
            material.*member = value;
            return MaterialRowNumberFaults(material);
        };
    };
    const struct {
        const char* field;
        std::function<QStringList(const QString&)> faults;
        QStringList taken;
    } fields[] = {
        // An amount or a count that is empty would bill nothing; a unit's mass may be none.
        {"Значение/ед.", row(&MaterialRecord::value), {"1e-300", "2.5", "3.0"}},
        {"Кол.", row(&MaterialRecord::count), {"3.0"}},
        {"Масса ед.изм.", row(&MaterialRecord::unitMass), {"1e-300", "2.5", "3.0", ""}},
        // A tube needs both radii, and a wall: its outer radius above the inner one.
        {"rmin", [](const QString& v) { return MaterialTubeNumberFaults(v, "5"); }, {"1e-300", "2.5", "3.0"}},
        {"rmax", [](const QString& v) { return MaterialTubeNumberFaults("1.5", v); }, {"2.5", "3.0"}},
    };
    for (const auto& f : fields)
        for (const QString& value : values) {
            const QStringList expected =
                f.taken.contains(value) ? QStringList() : QStringList{QStringLiteral("%1 «%2»").arg(QString::fromUtf8(f.field), value)};
            EXPECT_EQ(f.faults(value), expected) << f.field << " = " << value.toStdString();
        }
    EXPECT_EQ(MaterialTubeNumberFaults("3", "3.0"), QStringList{"rmax «3.0»"});
}
