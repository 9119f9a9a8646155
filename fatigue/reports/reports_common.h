// Helpers shared by the routines of the fatigue result printing.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sf::rep {

// The model database must be open with its superelement data set 2 (the
// warning and STATUS 1 otherwise) and hold a superelement (FCHSUP's
// warning and status otherwise). Leaves the current data set as it was.
bool ModelReady(int& status);
// One message of the texts joined by single blanks, delivered at SEV.
void SayJoined(int sev, std::initializer_list<std::string_view> parts);
// Puts the application flags NAMES under KEY ("SetAppFlag" or
// "ClrAppFlag"), 12 characters each.
void Flags(std::string_view key, std::initializer_list<std::string_view> names);
// TEXT without leading and trailing blanks.
std::string Trimmed(std::string_view text);
// TEXT right-adjusted in N characters (cut to its last N).
std::string RightIn(std::string_view text, int n);
// A real in the "Pretty" form of NDIG digits, left-adjusted and trimmed.
std::string PrettyReal(float value, int ndig);

// Points of the current superelement carried into the top level system by
// the inverse of the results file's superelement transformation, which is
// read at the first point.
class TopLevel {
 public:
  std::array<double, 3> operator()(const std::array<double, 3>& point);

 private:
  bool read_ = false;
  double t_[16] = {}, tinv_[16] = {};
};

}  // namespace sf::rep
