#pragma once

#include <string>

// A second route to the text of an amount, written only to check FormatAmount against: the
// exact decimal expansion of the float from big-integer arithmetic, then the two roundings done
// on the digits as text. It shares no code with the program's own route, and is much slower.
std::string ReferenceAmount(float amount, const std::string& separator);
