#include "fatigue/run_store/work.h"

#include <string>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/work_arrays.h"
#include "runtime/messages/messag.h"

namespace {

void Allocate(int group, int count, int& status) {
  status = 0;
  const sf::WaveEnvironment& e = sf::WaveEnv();
  sf::WorkArrays& w = sf::Work();
  w.NOMG = e.NOMG;
  w.NGRID = e.NGRID;
  w.NDIR = e.NDIR;
  w.NDIRP = e.NDIRP;
  w.NSEA = e.NSEA;
  w.NTSP = e.NTSP;
  w.NPOS = sf::RunPar().NPOS;
  if (sf::AllocateGroup(w, group, count)) return;
  MSGPUT("/SFALL" + std::to_string(group) + "/ ERROR IN MEMORY ALLOCATION");
  MSGPUT(" ");
  MSGUSE(2);
  status = -6;
}

}  // namespace

void SFALL1(int nexc, int& status) { Allocate(1, nexc, status); }
void SFALL2(int& status) { Allocate(2, 0, status); }
void SFALL3(int nexc, int& status) { Allocate(3, nexc, status); }
void SFALL4(int& status) { Allocate(4, 0, status); }
void SFALL5(int nltc, int& status) { Allocate(5, nltc, status); }
void SFALL6(int nltc, int& status) { Allocate(6, nltc, status); }
void SFALL7(int nltp, int& status) { Allocate(7, nltp, status); }
void SFALL8(int nvtf, int& status) { Allocate(8, nvtf, status); }
