// The print of the fatigue check results of one stored run: the driver
// that finds the kinds of results, heads the table "FATIGUE " and lays out
// its record, and the row printers of hotspot and element results.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/reports/layouts.h"

namespace sf {

// The options and run values of one print.
struct ResultPrint {
  Chars<7> format;     // "FULL" or "SUMMARY"; "FULL" after a wide-and-long layout
  Chars<3> requested;  // "HOT" or "ELM"
  Chars<32> priority;  // "MWL", "WSS" or "FEL"
  Chars<7> range;      // "ABOVE", "BELOW", "BETWEEN" or no range
  std::array<float, 2> thresholds{};
  Chars<8> run_name;
  Chars<16> method;
  Chars<20> calculation;
  std::array<Chars<20>, 4> spectra;
  float design_life = 0;
  Chars<72> reference_system;
  int sort_option = 1;
  float failure_level = 0;
  // The run printed: its RUN record, whether its Weibull parameters are
  // shown and its wave environment (set by the print from the run).
  int run_record = -1;
  bool weibull = false;
  const WaveEnvironment* environment = nullptr;
};

// The heading lines of the results table (at most LIMIT, 44 characters).
std::vector<std::string> SFPHDR(const ResultPrint& job, bool hotspots, int limit = 5);

// A trimmed number text: up to its last character that is neither a blank
// nor "0" (one more after a decimal point); a text of blanks and zeros
// stands whole.
std::string TrimmedNumber(std::string_view text);
// V in the record format FORM ("(F9.5)"), left-adjusted.
std::string EditedReal(float v, std::string_view form);

}  // namespace sf

// Prints the results of the current run. STATUS 0, or -1 when the reader
// stopped the printout.
void SFPRTB(sf::ResultPrint& job, int& status);
namespace sf {
struct Run;
// SFPRTB of RUN.
void PrintResultTable(const Run& run, ResultPrint& job, int& status);
}  // namespace sf
// The rows of the element results of the current run into the activated
// table TABLE, laid out by LAYOUT in orientation ORIENT.
void Sfprel(int table, const sf::ResultPrint& job, const sf::ResultLayout& layout, int& status);
// The same for the hotspot results.
void Sfprht(int table, sf::ResultPrint& job, const sf::ResultLayout& layout, int& status);
