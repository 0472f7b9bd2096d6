// Readable names for the cases of value-parameterised tests: the words of a case's own description
// run together, each capitalised ("S's start to E's end" gives "SsStartToEsEnd").
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string caseName(const std::string& words)
{
    std::string name;
    bool wordStart = true;
    for (const char c : words) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            name += wordStart ? char(std::toupper(u)) : c;
            wordStart = false;
        } else if (c != '\'') {
            wordStart = true;
        }
    }
    return name;
}

// The name generator of suites whose cases carry their description in a field "name".
struct NameOfCase {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& tested) const
    {
        return caseName(tested.param.name);
    }
};
