#include <qxapi/values.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cwchar>
#include <string>

using qxapi::PropertyValue;

namespace {

struct ParseCase {
    const wchar_t* text;
    double value;
};

struct FormatCase {
    double value;
    const wchar_t* text;
};

const ParseCase parseCases[] = {
    {L"2.5", 2.5},   {L" 3", 3.0},    {L"+1.5", 1.5},  {L"-0.25", -0.25}, {L"1.5mm", 1.5}, {L"1e3", 1000.0},
    {L"2,5", 2.0},   {L"", 0.0},      {L"  ", 0.0},    {L"abc", 0.0},     {L"+-5", 0.0},  {L"Ж1", 0.0},
    {L"1e999", 0.0}, {L".5", 0.5},
};

const FormatCase formatCases[] = {
    {2.5, L"2.5"}, {0.1, L"0.1"}, {-7.0, L"-7"}, {1e20, L"1e+20"}, {1.0 / 3.0, L"0.333333333333333"}, {0.0, L"0"},
};

void expectPointNumbers()
{
    for (const ParseCase& c : parseCases)
        EXPECT_DOUBLE_EQ(PropertyValue(std::wstring(c.text)).GetDouble(), c.value) << std::string(c.text, c.text + std::wcslen(c.text));
    for (const FormatCase& c : formatCases) {
        EXPECT_EQ(PropertyValue(c.value).GetString(), c.text) << c.value;
        EXPECT_NEAR(PropertyValue(c.value).GetDouble(), c.value, 1e-14 * std::max(1.0, std::abs(c.value))) << c.value;
    }
}

} // namespace

TEST(PropertyValue, NumbersUseThePointAsDecimalSeparator) { expectPointNumbers(); }

// A user whose locale writes decimal commas still gets point numbers; checked where such a locale
// is installed.
TEST(PropertyValue, NumbersDoNotFollowTheProcessLocale)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool tried = false;
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (!std::setlocale(LC_NUMERIC, name))
            continue;
        tried = true;
        SCOPED_TRACE(name);
        expectPointNumbers();
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!tried)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
}
