// The reader's number conversions against the C library's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "geometry/Numbers.h"

namespace {

using kvarnel_private::ParseCoordinate;
using kvarnel_private::ParseInteger;

TEST(Numbers, IntegersAsStrtol) {
    const char* tokens[] = {
        "3",
        "  3     Faces",
        "\n\t-17\r\n",
        "+8",
        "-",
        "+-3",
        "",
        "x12",
        "007",
        "1 2",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "99999999999999999999999",
        "-99999999999999999999999",
        "12abc",
        "\v\f5",
    };
    for (const char* token : tokens) {
        long expected = std::strtol(token, nullptr, 10);
        if (expected > INT32_MAX)
            expected = INT32_MAX;
        if (expected < INT32_MIN)
            expected = INT32_MIN;
        EXPECT_EQ(ParseInteger(token), expected) << '"' << token << '"';
    }
}

TEST(Numbers, CoordinatesAsStrtod) {
    const char* tokens[] = {
        "-2.0",
        "1.0\nVertex",
        "  0.5 ",
        "+4",
        "-0",
        "+-1",
        "--1",
        "",
        "abc",
        ".5",
        "5.",
        "1e3",
        "1e",
        "1e+",
        "-1.5E-2x",
        "0x1p3",
        "-0X10",
        "inf",
        "-INFINITY",
        "nan",
        "nan(123)",
        "1e39",
        "1e-50",
        "1e-320",
        "1e999",
        "-1e999",
        "3.4028235e38",
        "3.4028236e38",
        "0.1",
        "123456789.123456789",
        "\t7",
        "+.25",
        "0.000000059604644775390625",
        "1.00000005960464477539",
        "-0.0000",
        "3.3196     Y:",
        "12.5x",
        "9007199254740992",
        "9007199254740993",
        "900719925474099.25",
        "1234567890123456789",
        "0.1234567890123456789",
        "0.0000000000000000000001",
        "0.000000000000000000001",
        "7.00000000000000000000",
    };
    for (const char* token : tokens) {
        const float expected = static_cast<float>(std::strtod(token, nullptr));
        const float got = ParseCoordinate(token);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << token;
        } else {
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                << '"' << token << "\" gives " << got << ", not " << expected;
        }
    }
}

// The reader converts tokens where they stand in the text: what follows a token's end must
// change nothing, on the library's own path (hexadecimal, out of range) too.
TEST(Numbers, ConversionsStopAtTheTokensEnd) {
    const struct {
        std::string text;
        size_t length;
    } cases[] = {
        {"1234", 2},
        {"-5", 1},
        {"+-1", 1},
        {"  5", 2},
        {"1.5e3", 3},
        {"1e39", 3},
        {"1e39", 4},
        {"0x1p3", 2},
        {"0x1p37", 5},
        {"99999999999", 10},
        {"\n\n7 8", 3},
        {"0x" + std::string(300, '1') + "9", 302},
        {std::string(300, '0') + "25", 301},
    };
    for (const auto& c : cases) {
        const std::string token = c.text.substr(0, c.length);
        const char* begin = c.text.data();
        long integer = std::strtol(token.c_str(), nullptr, 10);
        integer = std::clamp<long>(integer, INT32_MIN, INT32_MAX);
        EXPECT_EQ(ParseInteger(begin, begin + c.length), integer) << '"' << token << '"';
        const float coordinate = static_cast<float>(std::strtod(token.c_str(), nullptr));
        EXPECT_EQ(ParseCoordinate(begin, begin + c.length), coordinate) << '"' << token << '"';
    }
}

TEST(Numbers, RandomCoordinatesAsStrtod) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> magnitude(-12, 12);
    char token[64];
    for (int i = 0; i < 20000; i++) {
        const double value = std::pow(10.0, magnitude(random)) * (random() % 2 ? 1 : -1);
        snprintf(token, sizeof token, i % 2 ? "%.*g" : "%.*f", static_cast<int>(random() % 18),
                 value);
        const float expected = static_cast<float>(std::strtod(token, nullptr));
        ASSERT_EQ(ParseCoordinate(token), expected) << token;
    }
}

}  // namespace
