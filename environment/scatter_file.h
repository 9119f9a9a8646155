// Wave scatter diagrams carried by the current results interface file
// (data groups "WSCATTER", "TDSCATTE" and "WDRESREF") turned into wave
// statistics of table WST, each with the Pierson-Moskowitz shape, and a
// directional diagram assigned to its frequency wave direction of FWD.
#pragma once

// Reads diagram 1, 2, ... until "WSCATTER" has no first record of the
// next one. A diagram whose name exists, whose columns are not three,
// whose header claims more than 625 cells or no cells, whose records end
// before its cells do, whose values are no numbers or whose occurrences add
// up to nothing is reported and skipped. STATUS 0.
void EFRSCT(int& status);
