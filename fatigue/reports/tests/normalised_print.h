// A print file as the goldens hold it: from its first page on (the banner
// page before it tells the machine and the hour), with the date and time of
// the page headings of either orientation blanked.
#pragma once

#include <regex>
#include <string>

namespace sf::test {

inline std::string NormalisedPrint(std::string text) {
  const size_t page = text.find('\f');
  if (page != std::string::npos) text.erase(0, page);
  static const std::regex heading(R"((^|\n) [ 0-9][0-9]-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2} PROGRAM:)");
  static const std::regex wide(R"(DATE: [ 0-9][0-9]-[A-Z]{3}-[0-9]{4} TIME: [0-9]{2}:[0-9]{2}:[0-9]{2})");
  text = std::regex_replace(text, heading, "$1 dd-mmm-yyyy hh:mm PROGRAM:");
  return std::regex_replace(text, wide, "DATE: dd-mmm-yyyy TIME: hh:mm:ss");
}

}  // namespace sf::test
