// TEMPORARY link stubs until the run-start services are on main.
#include <string>
#include <string_view>

#include "runtime/system/units.h"
#include "runtime/text/ftext.h"

// Banner page: a short stand-in with the texts it was given.
void BRBANR(int unit, std::string_view program, std::string_view, std::string_view version,
            std::string_view, std::string_view, std::string_view, std::string_view form) {
  std::string line = "1BANNER ";
  line += FTrim(program);
  line += ' ';
  line += FTrim(version);
  line += ' ';
  line += FTrim(form);
  rt::WriteLine(unit, line);
}
