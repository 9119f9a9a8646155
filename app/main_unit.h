// Main unit: sets up the message module and registers every module's version
// routine and every application callback by name.
#pragma once

void PRGREG();

// Copy-out routines of the program-wide store of numbered arrays.
void ARRCOM(int ipoint, float* values, int& n, int& ierr);
void AR3COM(int ipoint, float* xyz, int& ierr);

namespace vergol {
// The store's array IPOINT (1 to 20), 100 words; nothing in the program
// fills the store, tests do.
float* ArrayStoreArray(int ipoint);
}  // namespace vergol
