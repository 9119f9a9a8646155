// Data buffer: typed values under text keys, kept in named buffers of which
// one is current.
//
// Entry types: 1 INT, 2 IVC, 3 REA, 4 RVC, 5 DBL, 6 DVC, 7 TXT, 8 TVC. The
// type of a key is fixed when the entry is made. The buffer "DEFAULT" always
// exists; new buffers compare keys ignoring case (key matching 0).
//
// Failures never deliver messages: they add lines to the message buffer and
// set the message status ("in" DATABUF, "set by" the routine's name, kind 2)
// with the codes below. Texts and vectors returned new are malloc'd and
// belong to the caller (free; text vectors with WfStrVecFree).
#pragma once

#include <functional>
#include <string_view>

#include "runtime/text/ftext.h"

enum BfType : int {
  kBfInt = 1,
  kBfIvc = 2,
  kBfRea = 3,
  kBfRvc = 4,
  kBfDbl = 5,
  kBfDvc = 6,
  kBfTxt = 7,
  kBfTvc = 8,
};

enum BfCode : int {
  kBfNotFound = -1,
  kBfWrongType = -2,
  kBfBadIndex = -3,
  kBfTextCut = -4,
  kBfVectorCut = -5,
  kBfBadLine = -10,
  kBfNoWrite = -11,
  kBfNoRead = -12,
  kBfNoFileName = -13,
  kBfNoMemory = -99,
};

// ---- Buffers ----

// Appends a new empty buffer; 0, or -99 when out of memory.
int BfAppendBuffer(const char* name);
// Makes the buffer of that name (case ignored) current, made when absent.
// 0, or -99.
int BfSelectBuffer(const char* name);
// New copy of the current buffer's name.
char* BfBufferName();
// Deletes every entry of the current buffer.
void BfClearBuffer();
// Removes a named buffer other than "DEFAULT"; "DEFAULT" becomes current
// when it was current. An unknown name does nothing.
void BfDeleteBuffer(const char* name);
int BfGetKeyMatch();
void BfSetKeyMatch(int exact);
// Key iteration: new copy of the key and its type; null at the end.
char* BfFirstKey(int& type);
char* BfNextKey(int& type);

// ---- Entries of the current buffer ----

void BfPutInt(const char* key, int value);
void BfPutRea(const char* key, float value);
void BfPutDbl(const char* key, double value);
void BfPutTxt(const char* key, const char* text);
void BfGetInt(const char* key, int& value);
void BfGetRea(const char* key, float& value);
void BfGetDbl(const char* key, double& value);
void BfGetTxt(const char* key, char*& text);

void BfPutIvc(const char* key, int count, const int* values);
void BfPutRvc(const char* key, int count, const float* values);
void BfPutDvc(const char* key, int count, const double* values);
void BfPutTvc(const char* key, int count, const char* const* texts);
void BfAppIvc(const char* key, int count, const int* values);
void BfAppRvc(const char* key, int count, const float* values);
void BfAppDvc(const char* key, int count, const double* values);
void BfAppTvc(const char* key, int count, const char* const* texts);
// From index (from 0) on, at most room values when room > 0.
void BfGetIvc(const char* key, int room, int index, int& count, int*& values);
void BfGetRvc(const char* key, int room, int index, int& count, float*& values);
void BfGetDvc(const char* key, int room, int index, int& count, double*& values);
void BfGetTvc(const char* key, int room, int index, int& count, char**& texts);
void BfGetIv1(const char* key, int index, int& value);
void BfGetRv1(const char* key, int index, float& value);
void BfGetDv1(const char* key, int index, double& value);
void BfGetTv1(const char* key, int index, char*& text);

void BfDeleteKey(const char* key);
int BfNumValues(const char* key);
int BfTextLength(const char* key);
char* BfTypeName(const char* key);

// ---- Files (standard output when no file name is given) ----

void BfBufWrite(const char* file);
void BfBufDump(const char* file, int append);
void BfBufRead(const char* file);

// ---- Kind-1 routines: blank-padded keys and texts, indexes from 1 ----

void BFDVAL(std::string_view key);
void BFGNVL(std::string_view key, int& nval);
void BFGTLN(std::string_view key, int& len);
void BFGTYP(std::string_view key, FText type);
void BFPTXT(std::string_view key, std::string_view text);
void BFGTXT(std::string_view key, FText text);
// NVAL texts of the width of each field of TEXTS (TEXTS holds nval fields).
void BFPTVC(std::string_view key, int nval, std::string_view texts, int width);
void BFATVC(std::string_view key, int nval, std::string_view texts, int width);
void BFGTVC(std::string_view key, int room, int index, int& count, char* texts, int width);
void BFGTV1(std::string_view key, int index, FText text);
void BFPINT(std::string_view key, int value);
void BFGINT(std::string_view key, int& value);
void BFPREA(std::string_view key, float value);
void BFGREA(std::string_view key, float& value);
void BFPDBL(std::string_view key, double value);
void BFGDBL(std::string_view key, double& value);
void BFPIVC(std::string_view key, int nval, const int* values);
void BFAIVC(std::string_view key, int nval, const int* values);
void BFPRVC(std::string_view key, int nval, const float* values);
void BFARVC(std::string_view key, int nval, const float* values);
void BFPDVC(std::string_view key, int nval, const double* values);
void BFADVC(std::string_view key, int nval, const double* values);
void BFGIVC(std::string_view key, int room, int index, int& count, int* values);
void BFGRVC(std::string_view key, int room, int index, int& count, float* values);
void BFGDVC(std::string_view key, int room, int index, int& count, double* values);
void BFGIV1(std::string_view key, int index, int& value);
void BFGRV1(std::string_view key, int index, float& value);
void BFGDV1(std::string_view key, int index, double& value);

namespace ui::databuf {
// Removes every buffer.
void ResetForTests();
// The buffers kept; calling the result puts them back.
std::function<bool()> SnapshotForTests();
}  // namespace ui::databuf
