#include <gtest/gtest.h>

#include <limits>

#include "state/helper.h"
#include "state_fixture.h"

namespace firepost {
namespace {

using testing::StateFixture;

class HelperFormatTest : public StateFixture {};

TEST_F(HelperFormatTest, NumFormatAbbreviatesWithTiesToEven) {
    struct Case {
        int32_t num;
        int32_t len;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, 1, "0"},
        {9999, 1, "9999"},
        {10000, 1, "10K"},
        {12345, 1, "12.3K"},
        {12250, 1, "12.2K"},      // 12.25: tie, even digit
        {12350, 1, "12.4K"},      // 12.35: tie, even digit
        {12251, 1, "12.3K"},      // just above the tie
        {10050, 1, "10K"},        // 10.0 loses its trailing zero
        {99950, 1, "100K"},       // the carry runs through
        {9999999, 1, "10000K"},   // still below the M threshold
        {10000000, 1, "10M"},
        {2500000, 1, "2500K"},    // the M unit starts at ten million
        {25000000, 1, "25M"},
        {std::numeric_limits<int32_t>::max(), 1, "2147.5M"},
        {-5, 1, "-5"},
        {-20000, 1, "-20000"},    // negatives never reach a unit
        {std::numeric_limits<int32_t>::min(), 1, "-2147483648"},
        {12500, 0, "12K"},
        {13500, 0, "14K"},
        {12345, 2, "12.34K"},     // 12.345: tie, even digit
        {12345, 3, "12.345K"},
        {12345, 15, "12.345K"},
        {1234, 0, "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + " len " + std::to_string(c.len));
        auto text = Helper::NumFormat(c.num, c.len);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
    }
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(HelperFormatTest, NumFormatFailsSoftlyOnImpossibleDecimals) {
    for (int32_t len : {-1, 16, std::numeric_limits<int32_t>::min()}) {
        logLines_.clear();
        EXPECT_FALSE(Helper::NumFormat(12345, len)) << len;
        ASSERT_EQ(logLines_.size(), 1u);
        EXPECT_NE(logLines_[0].find("ERROR Helper: 12345数值转换异常: "), std::string::npos) << logLines_[0];
    }
}

TEST(HelperTextTest, NumberFormat2PadsSmallValues) {
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {123, "123"}, {-5, "-05"}, {-12, "-12"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Helper::NumberFormat2(value), text) << value;
}

TEST(HelperTextTest, TimeFormatWritesClockTexts) {
    struct Case {
        int32_t value, type;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, 1, "00:00"},     {65, 1, "01:05"},       {4500, 1, "75:00"},     {5999, 1, "99:59"},
        {6000, 1, "100:00"}, {0, 2, "00:00:00"},     {59, 2, "00:00:59"},    {3665, 2, "01:01:05"},
        {3599, 0, "00:59:59"}, {360000, 7, "100:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Helper::TimeFormat(c.value, c.type), c.text) << c.value << "/" << c.type;
}

TEST(HelperTextTest, StringEmptyAcceptsNull) {
    EXPECT_TRUE(Helper::StringEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(Helper::StringEmpty(""));
    EXPECT_TRUE(Helper::StringEmpty(std::string()));
    EXPECT_FALSE(Helper::StringEmpty(" "));
}

TEST(HelperTextTest, GetSafetyValueFromArrayClampsToTheEnds) {
    const std::vector<int> three = {4, 5, 6};
    const std::vector<std::pair<int32_t, int>> cases = {{0, 4}, {2, 6}, {3, 6}, {7, 6}, {-1, 4}};
    for (const auto& [i, v] : cases) EXPECT_EQ(Helper::GetSafetyValueFromArray(three, i), v) << i;
    EXPECT_EQ(Helper::GetSafetyValueFromArray(std::vector<std::string>{}, 0), "");
}

TEST_F(HelperFormatTest, DictionaryTextFormIsBase64OfDecimalsPerLine) {
    EXPECT_EQ(Helper::DictionaryToStringData({}), "");
    EXPECT_EQ(Helper::DictionaryToStringData({{1, 2}, {10, -7}}), "{\"MQ==\"=\"Mg==\"}\n{\"MTA=\"=\"LTc=\"}\n");
}

TEST_F(HelperFormatTest, DictionaryRoundTrips) {
    const std::vector<IntDictionary> cases = {
        {{0, 0}},
        {{1, 2}, {3, 4}, {5, 6}},
        {{-7, std::numeric_limits<int32_t>::max()}, {std::numeric_limits<int32_t>::min(), -1}, {123456, 99}},
    };
    for (const IntDictionary& dict : cases) {
        IntDictionaryResult back = Helper::StringDataToDictionary(Helper::DictionaryToStringData(dict));
        EXPECT_FALSE(back.isError()) << back.error;
        ASSERT_TRUE(back.dict);
        EXPECT_EQ(*back.dict, dict);
    }
}

TEST_F(HelperFormatTest, DictionaryReadingFindsEntriesAnywhereOnALine) {
    // Entries need no line feeds between them, and text around them is skipped.
    auto r = Helper::StringDataToDictionary("junk{\"MQ==\"=\"Mg==\"}x{\"Mw==\"=\"NA==\"}");
    ASSERT_TRUE(r.dict);
    EXPECT_EQ(*r.dict, (IntDictionary{{1, 2}, {3, 4}}));
}

TEST_F(HelperFormatTest, DictionaryReadingReportsFailuresAsValues) {
    struct Case {
        const char* what;
        const char* text;
        const char* errorPart;  // null: no entry, no error
    };
    const std::vector<Case> cases = {
        {"empty", "", nullptr},
        {"no entry", "hello world", nullptr},
        {"empty key does not match", "{\"\"=\"MQ==\"}", nullptr},
        {"an entry may not cross a line feed", "{\"MQ==\n\"=\"Mg==\"}", nullptr},
        {"key not Base64", "{\"!!!!\"=\"Mg==\"}", "key is not Base64"},
        {"key without padding", "{\"MQ\"=\"Mg==\"}", "key is not Base64"},
        {"value with data after padding", "{\"MQ==\"=\"Mg=A\"}", "value is not Base64"},
        {"value not decimal", "{\"MQ==\"=\"YQ==\"}", "value is not a decimal integer"},      // "a"
        {"key beyond 32 bits", "{\"MzAwMDAwMDAwMA==\"=\"MQ==\"}", "key is not a decimal integer"},  // 3000000000
        {"repeated key", "{\"MQ==\"=\"MQ==\"}\n{\"MQ==\"=\"Mg==\"}\n", "entry 2: repeated key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logLines_.clear();
        IntDictionaryResult r = Helper::StringDataToDictionary(c.text);
        EXPECT_FALSE(r.dict);
        if (c.errorPart) {
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
            EXPECT_EQ(logLines_.size(), 1u);
        } else {
            EXPECT_FALSE(r.isError()) << r.error;
        }
    }
}

TEST_F(HelperFormatTest, DictionaryReadingCopesWithLongUnclosedText) {
    std::string text(200000, '{');
    for (size_t i = 1; i < text.size(); i += 2) text[i] = '"';
    text += "\"=\"";
    IntDictionaryResult r = Helper::StringDataToDictionary(text);
    EXPECT_FALSE(r.dict);
    EXPECT_FALSE(r.isError());
}

}  // namespace
}  // namespace firepost
