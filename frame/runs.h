// Runs (table RUN of the superelement's data set, where the fatigue
// application keeps them), the result-table definition of a run's printed
// results (table CTB, beside it) and the deletion of a run with its result
// records (tables CHK and PCH).
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

namespace frm {
// Deletes the fatigue run NAME (right-adjusted in 8) with everything the
// fatigue application keeps of it, its RUN record included, and sets STATUS
// 0; any other STATUS: nothing deleted. Set by that application at
// start-up. Without it FRMRUN deletes only what this library knows of a run.
using FatigueRunDeletion = void (*)(std::string_view name, int& status);
void SetFatigueRunDeletion(FatigueRunDeletion f);
}  // namespace frm

// OPT "PUT": stores a new run NAM with TXT, COD, TYP, LSN, STR and the
// session index, returns its address in IAREC and stores its result-table
// definition (FPTCTB). Any other OPT: finds run NAM (IAREC -1 when none,
// nothing read), reads TXT, COD, TYP, LSN (cut or padded to the caller's
// texts) and STR, and takes the run's session index.
void FPTRUN(std::string_view opt, std::string_view nam, FText txt, FText cod, FText typ, FText lsn, float& str,
            int& iarec);

// Stores the result-table definition of run NAM for code of practice COD
// and check type TYP. An unknown COD stores nothing and leaves IERR; a
// known COD with an unknown TYP stores nothing, reports it and sets IERR -1.
void FPTCTB(std::string_view nam, std::string_view cod, std::string_view typ, int& ierr);

// Deletes run NAME with its result records and its CTB record; a fatigue
// run also with what the fatigue application keeps of it (its usage
// factors, result records, element set and wave environment). IERR 1 (and
// nothing deleted) for a run of check type "EARTHQUAKE", else 0.
void FRMRUN(std::string_view name, int& ierr);
