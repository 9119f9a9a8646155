// Memory blocks (module POLKAV): heap blocks of 4-byte words or of bytes
// named by an integer handle.
//
// A handle is an index into the module's table of blocks: positive for a
// live block, 0 for no block. The block's storage is reached with PkWords or
// PkBytes; element k (1-based) of a word block is PkWords(index)[k - 1].
// BASE, the caller's base array, is kept in the signatures and not used.
//
// A handle that names no live block of the routine's sort (unknown, already
// freed, or a byte block given to a word routine and the other way round)
// is left alone: freeing does nothing and leaves INDEX unchanged, a resize
// gives STATUS 9999. Nothing is ever freed twice.
#pragma once

// Allocate n words (contents zero); INDEX 0 when n < 0 or no memory.
void PKALW1(int n, const void* base, int& index);
void PKALW2(int n, const void* base, int& index);
// Free the word block; INDEX becomes 0. INDEX 0 does nothing.
void PKFRW1(const void* base, int& index);
void PKFRW2(const void* base, int& index);
// Resize a word block to n words, contents kept up to the smaller size and
// new words zero; the handle stays the same. n <= 0 frees (INDEX 0); INDEX 0
// allocates. STATUS 0, or 9999 when no memory (INDEX and block unchanged).
// nold is not used.
void PKREAW(int n, int nold, const void* base, int& index, int& status);
// Allocate n bytes (contents zero); INDEX 0 when n < 0 or no memory.
void PKALBY(int n, const void* base, int& index);
// Free the byte block; INDEX becomes 0. INDEX 0 does nothing.
void PKFRBY(const void* base, int& index);

// Storage of a live block, nullptr when index names no block of that sort.
int* PkWords(int index);
char* PkBytes(int index);
// Words of a word block or bytes of a byte block; 0 when none.
int PkLength(int index);

namespace rt::polkav {
// Frees every block.
void ResetForTests();
}  // namespace rt::polkav
