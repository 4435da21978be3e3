#pragma once

#include <array>
#include <cstddef>

#include "text.h"

struct CountryRate {
    Text country;
    Text currency;
    float buyRate = 0;   // units of the currency for one pound bought (answer B)
    float sellRate = 0;  // units of the currency for one pound sold (answer S)
};

inline constexpr std::size_t CountryCount = 12;

using RateTable = std::array<CountryRate, CountryCount>;

// Fills every entry, in alphabetical order of country. Each rate is the float nearest to the
// decimal rate quoted for it.
void LoadRates(RateTable& table);
