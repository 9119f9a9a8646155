// The elements and nodes of the current results file by external number,
// read once per input file (the toolkit's input generation) so that a
// command placing many points reads the file once.
#pragma once

#include <unordered_map>
#include <vector>

namespace sf::hs {

struct FileElement {
  int external = 0, internal = 0, type = 0;
  std::vector<int> nodes;  // internal node numbers
};

struct ModelIndex {
  std::vector<FileElement> elements;                        // in file order
  std::unordered_map<int, int> element_index;               // external number -> index
  std::unordered_map<int, int> node_internal;               // external node -> internal
  std::unordered_map<int, std::vector<int>> node_elements;  // internal node -> element indices
  int read_status = 0;                                      // the first failed read, 0 when all were read
};

// The index of the current input file.
const ModelIndex& Model();
// The element of external number EXTERNAL, or null.
const FileElement* ElementOf(int external);

void ResetModelIndexForTests();

}  // namespace sf::hs
