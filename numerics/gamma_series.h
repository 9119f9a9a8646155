// Chebyshev coefficient sets of the gamma-function family (generated).
#pragma once

namespace num {

// Gamma function on [1, 2]: gamma(1 + y) = 0.9375 + series at 2y - 1.
extern const double kGamcs[42];
// Log-gamma correction for x >= 10: series at 2 (10/x)^2 - 1, divided by x.
extern const double kAlgmcs[15];

}  // namespace num
