/*
 * Copies the counts of a run into its work arrays and then has one numbered group of them
 * allocated; the SFALLn entry points do this for the current run with the group number fixed. The
 * counts go in first, so that the allocation works from this run's sizes and not from those of an
 * earlier call.
 */
#include "fatigue/run_store/work.h"

#include <string>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"
#include "runtime/messages/messag.h"

namespace sf {

void AllocateWork(const Run& run, int group, int count, int& status) {
  status = 0;
  const WaveEnvironment& e = run.env;
  // RUN is const but its work arrays are not: the counts stored here stay changed even when the
  // allocation below fails.
  WorkArrays& w = run.work;
  w.NOMG = e.NOMG;
  w.NGRID = e.NGRID;
  w.NDIR = e.NDIR;
  w.NDIRP = e.NDIRP;
  w.NSEA = e.NSEA;
  w.NTSP = e.NTSP;
  w.NPOS = run.par.NPOS;
  if (AllocateGroup(w, group, count)) return;
  MSGPUT("/SFALL" + std::to_string(group) + "/ ERROR IN MEMORY ALLOCATION");
  MSGPUT(" ");
  MSGUSE(2);
  status = -6;
}

}  // namespace sf

void SFALL1(int nexc, int& status) { sf::AllocateWork(sf::CurrentRun(), 1, nexc, status); }
void SFALL2(int& status) { sf::AllocateWork(sf::CurrentRun(), 2, 0, status); }
void SFALL3(int nexc, int& status) { sf::AllocateWork(sf::CurrentRun(), 3, nexc, status); }
void SFALL4(int& status) { sf::AllocateWork(sf::CurrentRun(), 4, 0, status); }
void SFALL5(int nltc, int& status) { sf::AllocateWork(sf::CurrentRun(), 5, nltc, status); }
void SFALL6(int nltc, int& status) { sf::AllocateWork(sf::CurrentRun(), 6, nltc, status); }
void SFALL7(int nltp, int& status) { sf::AllocateWork(sf::CurrentRun(), 7, nltp, status); }
void SFALL8(int nvtf, int& status) { sf::AllocateWork(sf::CurrentRun(), 8, nvtf, status); }
