// The browser build's fixed-notation formatter (web/include/qm_fixed_format.hpp) must write
// exactly what printf writes wherever it answers; it may only decline.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "../../web/include/qm_fixed_format.hpp"

namespace {

std::string printed(double value, int precision) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", precision, value);
    return buf;
}

// What the formatter writes, or "declined".
std::string fast(double value, int precision) {
    char buf[64];
    char* end = qm_web::fastFixed(buf, buf + sizeof buf, value, precision);
    return end ? std::string(buf, end) : "declined";
}

TEST(WebFixedFormat, WritesWhatPrintfWritesOrDeclines) {
    struct Case {
        double value;
        int precision;
        const char* expected;
    };
    const Case cases[] = {
        {0, 3, "0.000"},
        {-0.0, 3, "-0.000"},
        {1, 0, "1"},
        {0.5f, 3, "0.500"},
        {-0.0001f, 3, "-0.000"},
        {0.9996f, 3, "1.000"},
        {123.456f, 3, "123.456"},
        {-2.5f, 1, "-2.5"},
        {999999999.0, 2, "999999999.00"},
        {0.0625, 3, "declined"},  // an exact tie: printf's own rounding
        {0.9996, 3, "declined"},  // 999.6 is not exactly the double's product
        {1e9, 3, "declined"},
        {0.1, 12, "declined"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "declined"},
        {std::numeric_limits<double>::infinity(), 3, "declined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printed(c.value, 17) + " at " + std::to_string(c.precision));
        EXPECT_EQ(fast(c.value, c.precision), c.expected);
        if (std::strcmp(c.expected, "declined") != 0) {
            EXPECT_EQ(c.expected, printed(c.value, c.precision));
        }
    }
}

TEST(WebFixedFormat, AgreesWithPrintfOverColoursAndRandomValues) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-2000.0f, 2000.0f);
    int answered = 0;
    auto agree = [&](double value, int precision) {
        const std::string got = fast(value, precision);
        if (got == "declined") return;
        ++answered;
        ASSERT_EQ(got, printed(value, precision)) << printed(value, 17) << " at " << precision;
    };
    for (int precision = 0; precision <= 9; ++precision) {
        for (int k = 0; k <= 255; ++k) agree(static_cast<float>(k) / 255.0f, precision);
        for (int i = 0; i < 5000; ++i) agree(spread(random), precision);
    }
    // Floats at a few decimals are the case it is for: nearly all of them are answered.
    EXPECT_GT(answered, 40000);
}

TEST(WebFixedFormat, DeclinesWhenTheBufferIsShort) {
    char buf[4];
    EXPECT_EQ(qm_web::fastFixed(buf, buf + sizeof buf, 12.5, 3), nullptr);
    EXPECT_NE(qm_web::fastFixed(buf, buf + sizeof buf, 1.25, 2), nullptr);
}

}  // namespace
