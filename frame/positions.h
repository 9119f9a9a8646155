// Default check positions of members and the deterministic wave data of
// the fatigue application.
#pragma once

// Stores the two default POS records in the current data set: 1 the member
// positions (end 1, midpoint, end 2), 2 the chord and brace sides with the
// default S-N curve and fatigue safety factor. IERR the record status.
void FPTDPS(int& ierr);

// Gathers the waves of every DWD record (common area) into the
// deterministic wave data (frm::DeterministicWaves). ND the number of wave
// directions; IERR 0, or -1 when there is nothing to analyse (message).
void FGDWDS(int& nd, int& ierr);
