// Wave spectra of the response statistics, created and changed from dialog
// values of the data buffer and stored in the common area: parametric
// spectra (general gamma, JONSWAP, Pierson-Moskowitz, two-peak, Ochi-Hubble,
// ISSC) on the 201-point grid from the current data set's "LOWER FREQ" to
// "UPPER FREQ", user spectra given as points, directional user spectra.
//
// MODE 1 Full Range (a series of unit-Hs spectra over a range of the period
// or peak frequency), 2 Scatter Diagram (one unit-Hs spectrum per distinct
// Tz of a wave statistics record), 3 Single. A series is named by the first
// four characters of "Name" followed by its counter. STATUS 0 when the
// routine ran through (names already used are reported and skipped), 1
// when a value could not be read or a check refused the request; the data
// set current on entry is current again on return.
#pragma once

#include <string_view>

void CREGAM(int mode, int& status);
// PARAM 1 given by Hs and Tz, any other by alpha and omega_p (stored as
// parameter 9); 0 from a scatter diagram.
void CREJON(int mode, int param, int& status);
void CREPM(int mode, int& status);
// Single and Full Range only.
void CRETOR(int mode, int& status);
// Single only.
void CREOCH(int mode, int& status);
void CREISS(int mode, int& status);
// User points "Freq", "Dens" (at most 201); a used name gives STATUS 1.
void CREUSR(int& status);
// Rows "Head" (degrees), "Freq-2D", "Dens-2D"; one direction per heading.
void CREU2D(int& status);

// Update of the change dialog: the panel of the stored spectrum "Name" by
// application states, and its values. Only actions ending in "Upd".
void CHAWSP(std::string_view action, int& status);
// Accepts: the spectrum "Name" recomputed in place from the Single items.
void CHAGAM(int& status);
void CHAJON(int& status);
void CHAPM(int& status);
void CHATOR(int& status);
void CHAOCH(int& status);
void CHAISS(int& status);
void CHAUSR(int& status);
// Turns every direction of the directional spectrum "Name" by "Rot"
// degrees, into 0 to 360.
void CHADWS(int& status);
