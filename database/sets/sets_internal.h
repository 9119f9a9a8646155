// Shared by the files of the set module.
#pragma once

#include <functional>

namespace db::sets {
// Forgets the B-tree field numbers.
void ResetTrees();
std::function<bool()> SnapshotTrees();
// The table of the tree nodes.
int TreeTable();
// Type and key length of the tree of ROOT; a damaged root stops the
// program with a report naming ROUTINE.
void TreeShape(int root, int& type, int& lkey, const char* routine);
// True when the tree holds an item with KEY.
bool TreeHolds(int root, const int* key);
}  // namespace db::sets
