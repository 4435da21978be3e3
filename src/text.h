#pragma once

#include <string>
#include <string_view>

// A string of single-byte characters held by value. Equality is byte for byte over the whole
// length; bytes from the console pass through unchanged.
using Text = std::string;

// A text that is only read where it is passed: a Text, or one of the program's constant texts,
// whose size is then known where it is written, so that its copy is one of a fixed size.
using TextView = std::string_view;
