#include "environment/commands.h"

#include <string>
#include <string_view>

#include "environment/assign.h"
#include "environment/env_internal.h"
#include "environment/lists.h"
#include "environment/sn_command.h"
#include "environment/tables.h"
#include "environment/wave_statistics.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"

namespace {

void NotBuiltYet(std::string_view routine, int& status) {
  MSGPUT(std::string(routine) + " not built yet");
  MSGUSE(2);
  status = 1;
}

// Runs HANDLE inside the module's directory.
template <typename F>
void InDirectory(FText action, int& status, F handle) {
  status = 0;
  int dst = 0;
  EFSDIR("EF", dst);
  const std::string_view act = FTrim(action);
  handle(act);
  EFSDIR("RESET", dst);
}

std::string_view Code(std::string_view act) { return act.size() >= 7 ? act.substr(4, 3) : std::string_view(); }

}  // namespace

void EFCREG() {
  AIRGCB(1, rt::AsRoutine(&EFCASS), "EFCASS");
  AIRGCB(1, rt::AsRoutine(&EFCCRE), "EFCCRE");
  AIRGCB(1, rt::AsRoutine(&EFCDEL), "EFCDEL");
  AIRGCB(1, rt::AsRoutine(&EFCDIS), "EFCDIS");
  AIRGCB(1, rt::AsRoutine(&EFCPRI), "EFCPRI");
  AIRGCB(1, rt::AsRoutine(&EFCLST), "EFCLST");
}

void EFCCRE(FText action, int& status) {
  InDirectory(action, status, [&](std::string_view act) {
    const std::string_view code = Code(act);
    if (code == "WSt")
      EFCWST(action, status);
    else if (code == "SNC")
      EFCSNC(action, status);
    else if (code == "EqD" || code == "EqS" || code == "WSF")
      NotBuiltYet("EFCCRE " + std::string(code), status);
    else {
      env::Illegal("EFCCRE", act);
      status = 1;
    }
  });
}

void EFCDEL(FText action, int& status) {
  InDirectory(action, status, [&](std::string_view act) {
    const std::string_view code = Code(act);
    if (code == "EqD" || code == "EqS" || code == "Spr" || code == "WaS" || code == "SNC")
      NotBuiltYet("EFCDEL " + std::string(code), status);
    else {
      env::Illegal("EFCDEL", act);
      status = 1;
    }
  });
}

void EFCDIS(FText action, int& status) {
  InDirectory(action, status, [&](std::string_view) { NotBuiltYet("EFCDIS", status); });
}

void EFCPRI(FText action, int& status) {
  InDirectory(action, status, [&](std::string_view) { NotBuiltYet("EFCPRI", status); });
}
