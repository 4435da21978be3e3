#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "formatted_amount.h"
#include "reference_amount.h"

namespace {

struct Row {
    float amount;
    const char* expected;
};

template <std::size_t N>
void ExpectFormats(const Row (&rows)[N], const std::string& separator = ".")
{
    for (const Row& row : rows)
        EXPECT_EQ(FormattedAmount(row.amount, separator), row.expected)
            << "amount " << std::hexfloat << row.amount;
}

float Below(float x) { return std::nextafter(x, -std::numeric_limits<float>::infinity()); }
float Above(float x) { return std::nextafter(x, std::numeric_limits<float>::infinity()); }

TEST(FormatAmount, FixedFormHasExactlyTwoDecimals)
{
    ExpectFormats({
        {2146.0f, "2146.00"},
        {282.5f, "282.50"},
        {932.0f, "932.00"},
        {1.0f, "1.00"},
        {0.5f, "0.50"},
        {0.25f, "0.25"},
        {0.05f, "0.05"},
    });
}

TEST(FormatAmount, EightSignificantDigitsAtMost)
{
    ExpectFormats({
        {7115658.5f, "7115658.50"},    // seven integer digits leave one significant decimal
        {1234567.25f, "1234567.30"},   // 12345672|5 rounds up; "%.2f" would print 1234567.25
        {1234567.125f, "1234567.10"},  // 12345671|25 rounds down
        {99739408.0f, "99739408.00"},  // eight integer digits: still the fixed form
        {999999.9375f, "999999.94"},
    });
}

TEST(FormatAmount, HalfUpOnTheFirstDroppedDigit)
{
    ExpectFormats({
        {0.125f, "0.13"},          // exactly half: up, where "%.2f" rounds to even
        {Below(0.125f), "0.12"},
        {1.125f, "1.13"},
        {Below(1.125f), "1.12"},
        {0.375f, "0.38"},
        {1.005f, "1.00"},          // the float is 1.00499999...
        {Above(1.005f), "1.01"},
    });
}

TEST(FormatAmount, CarryAddsADigit)
{
    ExpectFormats({
        {999.99994f, "1000.00"},
        {Below(999.995f), "999.99"},
        {9.999f, "10.00"},         // 9.99899959... keeps 9.99|8 and rounds to 10.00
        {0.01f, "0.01"},           // 0.00999999977...: a carry out of the single digit kept
        // The floats just below 10^12 and 10^19 keep 99999999|5... and carry in the exponent form.
        {999999995904.0f, "1E12"},
        {9999999980506447872.0f, "1E19"},
    });
}

TEST(FormatAmount, ExponentFormBeyondEightIntegerDigits)
{
    ExpectFormats({
        {99999992.0f, "99999992.00"},
        {100000000.0f, "1E8"},          // no separator when no further digit is left
        {100000008.0f, "1.0000001E8"},
        {100671552.0f, "1.0067155E8"},  // 10067155|2 rounds down
        {932144000.0f, "9.32144E8"},
        {113680000.0f, "1.1368E8"},
        {0x1p63f, "9.223372E18"},       // the largest powers of two an integer route can hold,
        {0x1p64f, "1.8446744E19"},      // and the first it cannot
        {std::numeric_limits<float>::max(), "3.4028235E38"},
    });
}

TEST(FormatAmount, RoundingResultZeroHasNoSign)
{
    ExpectFormats({
        {0.0f, "0.00"},
        {-0.0f, "0.00"},
        {0.005f, "0.00"},               // the float is 0.00499999988...
        {Above(0.005f), "0.01"},
        {-0.004f, "0.00"},
        {-Above(0.005f), "-0.01"},
        {0.0004f, "0.00"},              // fewer than no digits to keep
        {std::numeric_limits<float>::denorm_min(), "0.00"},
        {-std::numeric_limits<float>::denorm_min(), "0.00"},
    });
}

TEST(FormatAmount, NegativeAmounts)
{
    ExpectFormats({
        {-2146.0f, "-2146.00"},
        {-0.125f, "-0.13"},
        {-100671552.0f, "-1.0067155E8"},
        {-100000000.0f, "-1E8"},
    });
}

TEST(FormatAmount, SeparatorInBothForms)
{
    ExpectFormats({
        {2146.0f, "2146,00"},
        {0.0f, "0,00"},
        {932144000.0f, "9,32144E8"},
        {100000000.0f, "1E8"},
    }, ",");
    // A separator of several bytes is written whole, in every form.
    ExpectFormats({
        {2146.0f, "2146\xd9\xab" "00"},
        {0.0f, "0\xd9\xab" "00"},
        {-0.004f, "0\xd9\xab" "00"},
        {0.125f, "0\xd9\xab" "13"},
        {-99739408.0f, "-99739408\xd9\xab" "00"},
        {932144000.0f, "9\xd9\xab" "32144E8"},
        {100000000.0f, "1E8"},
    }, "\xd9\xab");
}

// The longest text fills the amount's place exactly: the exponent form with a sign, eight digits,
// a two-digit power and the largest separator. The place is a block of its own size on the heap,
// so that the sanitizer build catches a byte written past it; of a longer separator the first
// MB_LEN_MAX bytes are taken.
TEST(FormatAmount, TheLongestTextFillsTheAmountsPlace)
{
    const std::string largest(MB_LEN_MAX, '#');
    for (const std::string& separator : {largest, largest + "!!!"}) {
        const auto place = std::make_unique<char[]>(AmountCapacity);
        char* end = FormatAmount(-0x1.fffffep+127f, separator, place.get());
        EXPECT_EQ(std::string(place.get(), end), "-3" + largest + "4028235E38");
        EXPECT_EQ(static_cast<std::size_t>(end - place.get()), AmountCapacity);
    }
}

// The comparison that tests/every_float/check_every_float.cpp makes on all 2^32 bit patterns, here on a
// fixed million of them: i times an odd constant visits patterns spread over the whole range,
// every exponent and sign among them.
TEST(FormatAmount, AgreesWithTheExactReferenceOnAMillionFloats)
{
    constexpr std::uint32_t Spread = 0x9E3779B1;
    int mismatches = 0;
    for (std::uint32_t i = 0; i < 1000000 && mismatches < 10; ++i) {
        std::uint32_t bits = i * Spread;
        float amount;
        std::memcpy(&amount, &bits, sizeof amount);
        if (!std::isfinite(amount))
            continue;
        // A separator of two bytes (U+066B in UTF-8), so that no length is taken for one.
        std::string ours = FormattedAmount(amount, "\xd9\xab");
        std::string reference = ReferenceAmount(amount, "\xd9\xab");
        if (ours != reference) {
            ++mismatches;
            ADD_FAILURE() << std::hexfloat << amount << ": " << ours << ", reference " << reference;
        }
    }
}

TEST(FormatAmount, NonFiniteValues)
{
    ExpectFormats({
        {std::numeric_limits<float>::infinity(), "INF"},
        {-std::numeric_limits<float>::infinity(), "-INF"},
        {std::numeric_limits<float>::quiet_NaN(), "NAN"},
    });
}

}  // namespace
