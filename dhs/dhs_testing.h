// Test seams of the data handling system. Nothing but tests and fuzz
// targets calls them.
#pragma once

namespace dhs {
namespace test {
// The next direct write (or, with after > 0, the one after `after` more), or
// the forcing to disk of a written file at its close, fails with errno `err`;
// 0 clears.
void InjectWriteErrno(int err, int after = 0);
// IBTS02 answers through LOOKUP (a model of it) instead; nullptr restores it.
void SetBlockLookup(DhsInt (*lookup)(DhsInt k, DhsInt ist, DhsInt& u));
// The MD-file write (MAWS02, MAWI02, MAWT02) after `after` more such writes
// fails as on a full disk, writing nothing; -1 clears.
void FailMdWrite(int after);
}  // namespace test
}  // namespace dhs
