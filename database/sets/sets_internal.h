// Shared by the files of the set module.
#pragma once

namespace db::sets {
// Forgets the B-tree field numbers.
void ResetTrees();
// True when the tree holds an item with KEY.
bool TreeHolds(int root, const int* key);
}  // namespace db::sets
