// Dates, times of day and the wall clock.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// Today as DD-MMM-YYYY (08-OCT-2009); DATE must hold 11 characters.
void BRDATE(FText date);
// The time of day as hh:mm:ss.
void BRTIME(FText time);
// Today as YYYYMMDD.
void BRDYMD(FText date);
// Converts YYMMDD -> DD-MMM-YY, YYYYMMDD -> DD-MMM-YYYY, DD-MMM-YY -> YYMMDD
// and DD-MMM-YYYY -> YYYYMMDD, the form chosen by DATEIN's length (up to a
// blank after its first character). A leading blank of the day reads as 0.
// DATEOUT is left unchanged when it is too short or the form is unknown.
void BRDCNV(std::string_view datein, FText dateout);
// The time of day as three integers.
void BRTVAL(int& hour, int& minute, int& second);
// T = wall-clock hundredths of a second since the first call (whole seconds)
// minus T.
void BRWALL(int& t);

namespace rt {
// The dates and times of day above at SECONDS since the epoch from now on,
// and the wall-clock and CPU times measured (BRWALL, BRCPUT) standing still
// (-1: the clocks' again).
void FixClockForTests(long long seconds);
// Whether a test fixed the clocks.
bool ClockFixed();
// Whether the dates above print right at SECONDS since the epoch: its
// local year lies before 3800 (from 3800 on the year printed is its count
// of years since 1900).
bool DatesPrintRight(long long seconds);
}  // namespace rt
