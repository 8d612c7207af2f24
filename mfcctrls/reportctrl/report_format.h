// Cell texts the report list writes from numbers.
#pragma once

#include <string>

namespace report {

// precision < 0: "%f" with its trailing zeros and then trailing points cut (2.5, 3, 0);
// otherwise exactly that many decimals.
std::string FormatDouble(double value, int precision);

}  // namespace report
