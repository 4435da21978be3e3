#pragma once

#include <string>

// A string of single-byte characters held by value. Equality is byte for byte over the whole
// length; bytes from the console pass through unchanged.
using Text = std::string;
