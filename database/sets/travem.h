// TRAVEM: named sets of database records, kept in the table DM of the model
// database, and the B-trees of integer keys (table D1BTRE) that hold their
// members and their sorted order.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

// ------------------------------------------------------------------ B-trees
//
// A tree maps keys of LKEY signed integers to record addresses. Type 0 holds
// each key once; type 1 admits equal keys and numbers them 1, 2, ... in the
// order of insertion. A tree is named by its root node's record address,
// which never changes while the tree exists. Nodes hold up to 22 items.

// Minus infinity of the keys and sequence numbers.
inline constexpr int kD1bMinusInfinity = -2147483646;

// "INIT" defines the table D1BTRE in the current directory; "RESTART" looks
// its fields up by name.
void D1BINI(std::string_view mode);
// ROOT = a new empty tree of TYPE (0 or 1) with keys of LKEY integers.
void D1BNEW(int type, int lkey, int& root);
// Inserts KEY with ADDR; ADDED 1, or 0 when a type-0 tree held the key.
void D1BPUT(int root, const int* key, int addr, int& added);
// Deletes the item (KEY, SEQ) (SEQ 0 or negative: the last with KEY);
// REMOVED -1 when deleted, 0 when not found.
void D1BDEL(int root, const int* key, int seq, int& removed);
// Moves the cursor (KEY, SEQ) to the next item in key order: ADDR its
// address, FOUND 1; FOUND 0 at the end. A cursor of minus infinity stands
// before the first item.
void D1BNXT(int root, int* key, int& seq, int& addr, int& found);
// Deletes every node of the tree.
void D1BKIL(int root);

// --------------------------------------------------------------------- sets
//
// ISET is the record address of a set's DM record; TYPE the table number of
// its member records; DIR, DIR2 their directory and sub-identificator (DIR
// -1 matches any); OBJ a member's record address.

// "INIT" defines the table DM; "RESTART" looks its fields up by name.
void DMINIT(std::string_view mode);
// The set named NAME (8 characters) that holds TYPE: FOUND 1 and ISET.
void DMSETN(std::string_view name, int type, int& iset, int& found);
// ISET = a new empty set without a type.
void DMNEWS(int& iset);
// Gives the set its one type entry; a second type is a fatal misuse.
void DMADDT(int iset, int dir, int dir2, int type);
// Makes OBJ a member / a non-member.
void DMADDO(int iset, int dir, int dir2, int type, int obj);
void DMADDX(int iset, int dir, int dir2, int type, int obj);
// Makes the set empty.
void DMREMO(int iset, int dir, int dir2, int type);
// A := A minus B; A := A union B.
void DMDIFF(int iseta, int isetb);
void DMUNIO(int iseta, int isetb);
// ALL 1 when the members are every record of the table except NARR listed
// ones; ALL 0 when they are the NARR listed ones.
void DMMEMB(int iset, int dir, int dir2, int type, int& all, int& narr);
// Sort key routine: fills KEY with NKEY integers for member OBJ.
using DmKeyFunction = void (*)(int& dir, int& dir2, int& type, int& obj, int& arg, int* key);
// Sorts the members by the keys of KEYFUN (ASCEND 0: descending).
void DMSRTF(int iset, int dir, int dir2, int type, int nkey, int ascend, int ignored, DmKeyFunction keyfun, int arg);
// Enumeration: open, start at the members of TYPE, next member (OBJ -1 at
// the end), close. At most three sets are open at once.
void DMOPEN(int iset);
void DMFRST(int iset, int type);
void DMNEXT(int iset, int& dir, int& dir2, int& type, int& obj);
void DMCLOS(int iset);

// Version routine of the module.
void VERSION_15(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);

namespace db::sets {
// The members of TYPE of set ISET in the set's order; the set is opened
// for the walk and closed again.
std::vector<int> Members(int iset, int type);
// Forgets the field numbers and the open sets.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();
}  // namespace db::sets
