// Stand-ins for routines of modules that are not built yet, with the
// interfaces the fatigue core calls: the node count of the fatigue result
// files. The modules' own routines replace them.
#pragma once

// COUNT = the number of nodes of the current superelement of the results
// file (GNODE records); STATUS that of the count.
void SFNNOD(int& count, int& status);
