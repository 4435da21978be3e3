#pragma once

#include <string>

#include "exchange_dialogue.h"

// FormatAmount's text as a string, for the tests to compare.
inline std::string FormattedAmount(float amount, TextView separator)
{
    char text[AmountCapacity];
    return {text, FormatAmount(amount, separator, text)};
}
