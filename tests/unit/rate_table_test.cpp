#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "rate_table.h"

namespace {

// The rates stay text so that strtof, not the code under test, does the rounding; a row left out
// would leave null pointers here.
struct Entry {
    const char* country;
    const char* currency;
    const char* buyRate;
    const char* sellRate;
};

// The rates as quoted in decimal; the table must hold the float nearest to each.
constexpr Entry Quoted[CountryCount] = {
    {"Austria", "Schilling", "21.46", "20.48"},   {"Denmark", "Kroner", "11.82", "11.08"},
    {"Finland", "Markka", "9.32", "8.96"},        {"France", "Franc", "10.30", "9.51"},
    {"Germany", "Mark", "3.23", "2.81"},          {"Greece", "Drachma", "576.40", "484.91"},
    {"Italy", "Lira", "3140", "2842"},            {"Netherlands", "Guilder", "3.46", "3.30"},
    {"Portugal", "Escudos", "334.61", "302.83"},  {"Spain", "Pesetas", "282.50", "212.44"},
    {"Sweden", "Kronor", "12.96", "12.51"},       {"Turkey", "Lirasi", "932144", "888765"},
};

TEST(LoadRates, FillsEveryEntryInOrder)
{
    RateTable table;
    LoadRates(table);
    for (std::size_t i = 0; i < CountryCount; ++i) {
        SCOPED_TRACE(Quoted[i].country);
        EXPECT_EQ(TextView(table[i].country), Quoted[i].country);
        EXPECT_EQ(TextView(table[i].currency), Quoted[i].currency);
        // strtof rounds the decimal text to the nearest float on its own.
        EXPECT_EQ(table[i].buyRate, std::strtof(Quoted[i].buyRate, nullptr));
        EXPECT_EQ(table[i].sellRate, std::strtof(Quoted[i].sellRate, nullptr));
    }
}

TEST(LoadRates, RatesAreTheNearestFloatsNotTheDecimals)
{
    RateTable table;
    LoadRates(table);
    EXPECT_EQ(table[6].buyRate, 3140.0f);
    EXPECT_EQ(table[11].buyRate, 932144.0f);
    EXPECT_EQ(static_cast<double>(table[2].buyRate), 9.31999969482421875);
    // 100 times it, exact in a double and rounded once to a float, is 932 all the same.
    EXPECT_EQ(static_cast<float>(100.0 * static_cast<double>(table[2].buyRate)), 932.0f);
}

TEST(LoadRates, KeysAreDistinctAndBuyingPaysMore)
{
    RateTable table;
    LoadRates(table);
    std::set<TextView> countries;
    for (const CountryRate& entry : table) {
        EXPECT_GT(entry.buyRate, entry.sellRate) << TextView(entry.country);
        // insert gives false in second when the country is already there.
        EXPECT_TRUE(countries.insert(entry.country).second) << TextView(entry.country);
    }
}

}  // namespace
