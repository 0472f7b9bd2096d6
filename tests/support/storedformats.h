// Stored texts read into named fields and written again: how many fields each text had, and the
// text given back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <initializer_list>

struct StoredText {
    const char* what;
    QString text;
    int fields;
};

// parse(text).fieldCount is the case's count and format(parse(text)) the text itself.
template <typename Parse, typename Format>
void ExpectWrittenBackAsStored(std::initializer_list<StoredText> cases, Parse parse, Format format)
{
    for (const StoredText& c : cases) {
        const auto named = parse(c.text);
        EXPECT_EQ(named.fieldCount, c.fields) << c.what;
        EXPECT_EQ(format(named), c.text) << c.what;
    }
}
