// Application access to the database: field look-up by name, records in key
// order, the current data set, and the database module's version routine.
// The record access entries themselves are in database/access/ds_entries.h.
#pragma once

#include <functional>
#include <string_view>

#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "runtime/text/ftext.h"

// Table number, field number and field kind of NAME (significant over its
// first 16 characters, letter case counting) in the name index of the
// current directory. A table name gives field number -1 and kind 0.
// STATUS 0 found; -1 not found, the three outputs then unchanged.
void DSNAME(std::string_view name, int& idtab, int& idfld, int& kdfld, int& status);

// IAREC = the record at position IXKEY (from 1) of the key order of key
// field IDFLD of table IDTAB; JDIRCT JNONE, or JFORWD / JREVER for the
// integer-array keys with two orders. Misuse is a fatal report.
void DSADIX(int idtab, int idfld, int jdirct, int ixkey, int& iarec);

// IDDIR = the directory number of the current directory (0 when none).
void GETCDR(int& iddir);
// Makes directory IDDIR of the model database current (0 changes nothing
// while no model database unit is set); a directory that is not open is a
// fatal report. STATUS 0.
void SETCDR(int iddir, int& status);

// Version routine of the database module.
void VERSION_17(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);

namespace db {
// The database unit of the model database, set by the application before
// it opens the database and kept for the run (0 until set).
void SetModelDatabaseUnit(int unit);
int ModelDatabaseUnit();

namespace access {
// Clears the unit and the name cache.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();
}  // namespace access
}  // namespace db
