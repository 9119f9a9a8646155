/*
 * Turns one-based component indices into fixed names. The result type picks one of five constant
 * tables, the index picks the entry, and the name is assigned to the caller's text. Work stops at
 * the first index the table does not cover, so names before it stay written and names after it
 * keep their contents.
 */
#include "interface_files/tables/cmpnam.h"

#include <string>
#include <string_view>

#include "runtime/messages/messag.h"

namespace kif {
namespace {

constexpr std::string_view kDisplacement[] = {"X", "Y", "Z", "RX", "RY", "RZ"};
// Position is the component index, so COMP27 to COMP29 must stay: they hold places 27-29 and keep
// SIGEQU at 30 and SIGP3 at 33.
constexpr std::string_view kStress[] = {
    "SIGXX",  "SIGYY",  "SIGZZ",  "TAUXY",  "TAUXZ",  "TAUYZ",  "SIGMX",  "SIGMY",  "SIGBYX", "SIGBZX", "SIGBXY",
    "SIGBZY", "SIGBXZ", "SIGBYZ", "TAUBXY", "TAUBXZ", "TAUBYX", "TAUBYZ", "TAUBZX", "TAUBZY", "TAUTXY", "TAUTXZ",
    "TAUTZY", "SIGRR",  "TAURZ",  "HOOP",   "COMP27", "COMP28", "COMP29", "SIGEQU", "SIGP1",  "SIGP2",  "SIGP3"};
// Runs parallel to the first 26 stresses: index 4 is GAMXY here and TAUXY there.
constexpr std::string_view kStrain[] = {"EPSXX",  "EPSYY",  "EPSZZ",  "GAMXY",  "GAMXZ",  "GAMYZ",  "EPSMX",
                                        "EPSMY",  "EPSBYX", "EPSBZX", "EPSBXY", "EPSBZY", "EPSBXZ", "EPSBYZ",
                                        "GAMBXY", "GAMBXZ", "GAMBYX", "GAMBYZ", "GAMBZX", "GAMBZY", "GAMTXY",
                                        "GAMTXZ", "GAMTZY", "EPSRR",  "GAMRZ",  "HOOP"};
constexpr std::string_view kSectionForce[] = {"NXX", "NXY", "NXZ", "NYX", "NYY", "NYZ", "NZX", "NZY", "NZZ", "MXX",
                                              "MXY", "MXZ", "MYX", "MYY", "MYZ", "MZX", "MZY", "MZZ", "NXXE"};
constexpr std::string_view kForce[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};

std::span<const std::string_view> Table(int irtyp) {
  switch (irtyp) {
    case 1:
    case 2:
    case 3: return kDisplacement;
    case 4: return kStress;
    case 5: return kStrain;
    case 6: return kSectionForce;
    case 7: return kForce;
    default: return {};
  }
}

}  // namespace
}  // namespace kif

void CMPNAM(int irtyp, int n, const int* icomp, std::span<const FText> names, int& ierr) {
  ierr = 0;
  // Tested before the lookup because Table gives an empty span for an unknown type, and the loop
  // would then report -2 for the index instead of -1 for the type.
  if (irtyp < 1 || irtyp > 7) {
    MSGPUT("SPECIFIED RESULT TYPE: $$$$$$$$ IS UNKNOWN,");
    MSGINT(irtyp);
    MSGPUT("IT SHOULD BE IN THE REGION [1,$].");
    MSGINT(7);
    MSGPUT("REPORTED BY ROUTINE \"CMPNAM\"");
    MSGUSE(3);
    ierr = -1;
    return;
  }
  std::span<const std::string_view> t = kif::Table(irtyp);
  const int count = static_cast<int>(t.size());
  // Bounded by N and by the span, so a short NAMES ends the loop early without an error.
  for (int i = 0; i < n && i < static_cast<int>(names.size()); ++i) {
    int k = icomp[i];
    if (k >= 1 && k <= count) {
      names[static_cast<size_t>(i)].assign(t[static_cast<size_t>(k - 1)]);
      continue;
    }
    // Zero and negative indices come here too. For type 7, index 9 gives COMP9 and a warning with
    // the range [1,6].
    std::string dummy = "COMP" + std::to_string(k);
    names[static_cast<size_t>(i)].assign(dummy);
    MSGPUT("MORLAN::CMPNAM WARNING: Comp.");
    MSGAIN(1, k);
    MSGATX(0, ", result type");
    MSGAIN(1, irtyp);
    MSGATX(1, "is out of range [1,");
    MSGAIN(0, count);
    MSGATX(0, "].");
    MSGPUT("Dummy component name generated:");
    MSGATX(1, dummy);
    MSGUSE(1);
    ierr = -2;
    return;
  }
}
