#pragma once

#include <cstddef>

#include "text.h"

struct CountryRate {
    Text country;
    Text currency;
    float buyRate = 0;   // units of the currency for one pound bought (answer B)
    float sellRate = 0;  // units of the currency for one pound sold (answer S)
};

inline constexpr std::size_t CountryCount = 12;

// A built-in array: its entries are indexed without the standard library's checked accessor,
// which a build with _GLIBCXX_ASSERTIONS ties to the C++ runtime.
using RateTable = CountryRate[CountryCount];

// Fills every entry, in alphabetical order of country. Each rate is the float nearest to the
// decimal rate quoted for it.
void LoadRates(RateTable& table);
