/*
 * Prints one stored spectrum or function as a table of angular frequencies and ordinates, on the
 * screen or in a page layout. The attributes are fetched first, since they supply the type, the
 * description and the number of ordinates wanted. A temporary table named DMPSPC is then defined,
 * filled row by row from the fetched arrays and deleted at the end. A reader who stops the
 * printout ends it early through the same clean-up.
 */
#include "environment/spectrum_print.h"

#include <cmath>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/env_internal.h"
#include "environment/helpers.h"
#include "print/page_print.h"
#include "print/table_print.h"

void DMPSPC(int mode, int destination, std::string_view name, int& status) {
  status = 0;
  int number = 0;
  if (mode >= 4) {
    int st = 0;
    EFTXIN(name, number, st);
    if (st != 0) status = -1;
  }
  std::string type(16, ' '), text(216, ' ');
  int scale[2] = {0, 0}, npar = 10, st = 0;
  float par[10] = {};
  EFPFUN("GET", name, FText(type), FText(text), scale, npar, par, st);
  int table = 0;
  // Every return from here on goes through this, so the table does not outlive the call; it also
  // overwrites st.
  auto finish = [&] { PTDELT("DMPSPC", st); };
  if (st != 0) return finish();

  const bool screen = destination == 1;
  std::string heading;
  switch (mode) {
    case 1: heading = "Print of wave spectrum: " + std::string(FTrimBoth(name)); break;
    case 4: heading = "Print of cross response spectrum: " + std::to_string(number); break;
    case 5: heading = "Print of auto response spectrum: " + std::to_string(number); break;
    default:
      heading = mode >= 6 ? "Print of response spectrum: " + std::to_string(number)
                          : "Print of response spectrum/function: " + std::string(FTrimBoth(name));
  }
  const std::string description(FTrim(text.substr(0, 72)));

  PTSTRT();
  int exists = 0;
  PTDTAB("DMPSPC", 3, table, exists, st);
  // A table of this name left from before is deleted and the definition tried again, until PTDTAB
  // no longer reports one.
  while (exists == 1) {
    PTDELT("DMPSPC", st);
    PTDTAB("DMPSPC", 3, table, exists, st);
  }
  if (!screen) {
    PTTHDR(table, FPadded(heading, 72), st);
    if (!description.empty()) PTTHDR(table, FPadded(description.substr(0, 44), 72), st);
  }
  const int pairs = screen ? 3 : 1;
  PTBREC(table, st);
  for (int f = 1; f <= 2 * pairs; ++f) {
    // Odd fields hold frequencies and even ones ordinates; the row loop below relies on this order
    // with fields 2p + 1 and 2p + 2.
    const bool freq = f % 2 == 1;
    PTDFLD(table, 1, f, freq ? "Freq" : "Ordinate", freq ? "Angular frequency" : "Spectrum/function ordinate", "E", st);
    PTFWID(table, 1, f, 10, 3, st);
  }
  PTEREC(table, st);
  PTETAB(table, st);
  PTATAB("DMPSPC", table, st);
  if (st != 0) {
    prt::ReportFailure("DMPSPC", "PTATAB", st);
    return finish();
  }
  // A free line; false when the reader stopped the printout.
  auto line = [&](const std::string& l) {
    PTPLIN(table, FPadded(l, 72), st);
    return !PTSTOP();
  };
  if (screen) {
    const std::string indent(mode == 1 || mode == 4 || mode == 5 || mode >= 6 ? 3 : 4, ' ');
    if (!line(" ") || !line(" ") || !line(indent + heading)) return finish();
    // Three blanks and 69 characters fill the 72 of a line.
    if (!description.empty() && !line("   " + description.substr(0, 69))) return finish();
  }
  if (!line(" ")) return finish();
  PTNPAG(table, 2, st);

  std::vector<float> x(201), y(201);
  int n = 0;
  EFGFRA(name, n, x.data(), y.data(), st);
  if (st != 0) return finish();
  if (FTrim(type) == "WAV-SPC-GAMMA") {
    line("No spectrum ordinates exist for a general gamma spectrum");
    return finish();
  }
  const float stored = par[0];
  // The count is stored as a real; one that is not finite or is too large counts as 0, which keeps
  // the conversion to int in range.
  int wanted = std::isfinite(stored) && std::fabs(stored) < 1e9f ? static_cast<int>(std::lround(stored)) : 0;
  const int printed = std::clamp(wanted, 0, n);
  const std::string_view blank[1] = {" "};
  MAIHDG(blank, 1, 0);
  SUBHDG(blank, 1, 0);
  TABHDG(blank, 1);
  // Rounds up: 7 ordinates in 3 pairs give 6 / 3 + 1 = 3 rows, the last with one pair. Zero is
  // handled apart because -1 / 3 truncates to 0 and would give one row.
  const int rows = printed > 0 ? (printed - 1) / pairs + 1 : 0;
  for (int r = 0; r < rows; ++r) {
    for (int p = 0; p < pairs && r * pairs + p < printed; ++p) {
      const int k = r * pairs + p;
      PTPRVA(table, 1, 2 * p + 1, x[static_cast<std::size_t>(k)], st);
      PTPRVA(table, 1, 2 * p + 2, y[static_cast<std::size_t>(k)], st);
    }
    PTPEND(table, st);
    if (PTSTOP()) return finish();
  }
  // With 250 wanted and 201 fetched, the line reports 49 left out.
  if (wanted > printed && !line("Only " + std::to_string(printed) + " of the " + std::to_string(wanted) +
                                " ordinates are stored: " + std::to_string(wanted - printed) + " left out"))
    return finish();
  line(" ");
  finish();
}
