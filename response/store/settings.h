// The named settings of the response statistics: options, limits,
// tolerances, per-data-set lists and the remembered display values.
#pragma once

// Gives every setting of the module its default, after those of the
// environment library (EFDSET): the single text, integer and real settings
// (created only when missing, so a second call keeps their values) and the
// lists (written from their first position, so a second call resets those
// positions). The five remembered wave directions of the display ("DISPLAY
// ID WavDir", "DISPLAY ID WavDi1" to "DISPLAY ID WavDi4") agree in their
// first 16 characters and are kept as one-value real lists under their full
// keys. SCRATCH_RIF is the default of "SCRATCH RIF". STATUS 0; the status of
// EFDSET when it fails; 1 when the store refuses a setting (those after it
// stay undefined).
void RSINCD(int scratch_rif, int& status);
// The same routine under the name the fatigue application's start-up uses.
void RSDSET(int scratch_rif, int& status);
