// The session of the fatigue application: start of work on a new or old
// model database, the end of work and the wind-up after a fatal error, the
// result directories of a data set, the read-back of the wave directions,
// the named settings and their defaults, and the step timing.
//
// Model database layout (unit 9): directory 1 the common area; directory D
// (2 for the transferred superelement) its data set; D+1 ... D+29 the
// result directories, their numbers kept in the run parameters.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

// Callback of the database start item: "Initiate+Upd" starts the run-time
// services (message log, banner); "Initiate+Acc" opens or creates the model
// database and starts the session. STATUS 0 done, 1 another action, -1 the
// start failed (reported; everything opened was closed).
void SFINIT(FText action, int& status);
// Callback of File > Exit: acts on an action that contains "Exit+Acc"
// (saves the session's definitions when a model database is open, closes
// everything). STATUS 0.
void SFEXIT(FText action, int& status);
// Wind-up of the message module's fatal paths: saves the model database
// and closes the results files, once.
void WINDUP();
// Version record of the fatigue application.
void VERSION_0(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);

// The initialisation step of SFINIT: units (screen 6, database 9, plot 18,
// and 14 for the response statistics' scratch results file), the database
// system and the results-file toolkit. STEP names the step under way.
void SFINDB(int& screen, int& dbunit, int& plot, int& scratch, FText step, int& status);
// Defines the tables of the common directory of a new database.
void SFINTB(int& status);
// Creates every setting of the application with its default and sets the
// start values of the long-term run parameters.
void SFINCO(int& status);
// Reads the wave directions (FWD) back into the wave environment. STATUS 1
// (after a warning) when there is none, -6 when the arrays cannot be had.
void SFDIRM(int& status);
// Opens ("OLD") or creates (anything else) the result directories D+1 to
// D+8 of data set D, and the static and component directories D+9 to D+29
// above the base kept by SFDSRS. STATUS 0 or that of the failing step.
void SFDSRS(std::string_view mode, int dataset, int& status);
void SFDMXX(std::string_view mode, int& status);
// Closes the print file, the VTF file, the display module, the database
// files (kept) and the data-handling files.
void SFCLOS();

// Time marks: W wall-clock seconds (growing across midnight), C CPU seconds,
// S channel seconds (always 0). MODE 0 marks, 1 gives the increments since
// the marks, 2 and 3 do the same and print, -1 prints increments, below -1
// prints one line.
void SFTIME(float& w, float& c, float& s, int mode);

namespace sf {

// Saves the model database, its directories kept open, with the session's
// definitions written into their record first: a session ended in any way
// after a save keeps what it had defined by then. The status of the save,
// 0 when saved or when no database is open.
int SaveModelDatabase();

// The settings the application creates (key, default, reset flag), in
// creation order.
struct TextDefault {
  const char* key;
  const char* value;
  bool reset;
  int length = 80;
};
struct NumberDefault {
  const char* key;
  double value;
  bool reset;
};
const std::vector<TextDefault>& TextSettings();
const std::vector<NumberDefault>& RealSettings();
const std::vector<NumberDefault>& IntegerSettings();
// The element types the application treats (the entries of "VERGOL
// ELEMENTS" that equal their position).
const std::array<int, 10>& TreatedElementTypes();

// Every module state of the fatigue core as at program start.
void ResetForTests();
// Every module state of the fatigue core kept; calling the result puts them
// back (false: one could not be).
std::function<bool()> SnapshotForTests();

}  // namespace sf
