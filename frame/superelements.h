// Superelements, loadsets and results files: the list and print of the
// superelements of the open results file, the SUP and LST records, the
// check of every results file of the database with the selection of the
// current loadset and superelement.
//
// All routines work in the common area and leave the data set that was
// current on entry current on return, except SUPDIR "SET".
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// The superelements of the open results file. N (in and out): the number
// of hierarchy references ISUP (0: a file without hierarchy, one entry).
// KEY, TYP, IDX, HIE: running number, type, index, hierarchy reference;
// TEXT: N texts of LTEXT characters, "+" or "-" (selectable or not) and the
// route in fields of 3 characters, or "First level superelement". IERR 0,
// or the status of the failed read (reported).
void SUPLST(int& n, const int* isup, int* key, int* typ, int* idx, int* hie, char* text, int ltext, int& ierr);

// Prints the list of SUPLST as a boxed table (messages of severity 0); the
// N texts of NAMES (LNAMES characters each) become "Unknown".
void FPRSUP(int n, const int* typ, const int* idx, const int* hie, const char* text, int ltext, char* names,
            int lnames);

// Stores one superelement record (SUP). IERR 0 or the record status.
void FPTSUP(std::string_view nam, int typ, int idx, std::string_view txt, int hie, int dds, std::string_view dat,
            int rif, int& ierr);

// Stores one loadset record (LST) with the N loadcase record addresses REC,
// usability 0 and the units index of the model. IERR 0 or the record
// status.
void FPTLST(std::string_view nam, std::string_view txt, int typ, int cmp, int n, const int* rec, int& ierr);

// Checks every results file of the database and marks each loadset usable
// (LST.USE 0) or not (1, with messages); then, unless NAME is blank,
// selects the results file of loadset NAME and the current superelement.
// NAME becomes "** None **" when the loadset is unknown or unusable. IERR 1
// when the selection failed.
void FCSELR(FText name, int& ierr);

// OPT "GET" or "SET": DDS = the data set of superelement NAME; "SET" also
// stores NAME as the setting "SUPERELEMENT" and makes that data set
// current. IERR 1 when no superelement has the name (message). Any other
// option is a programming error that stops the program.
void SUPDIR(std::string_view opt, std::string_view name, int& dds, int& ierr);

// HIE = the hierarchy reference of superelement NAME (blank: the setting
// "SUPERELEMENT"), selected in the results file. IERR 1 when it is not
// found or cannot be selected.
void FGSUPH(std::string_view name, int& hie, int& ierr);
