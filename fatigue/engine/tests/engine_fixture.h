// The engine's fixture model opened in the toolkit for a test.
#pragma once

#include "fatigue/engine/tests/engine_model.h"
#include "interface_files/tests/kif_test_util.h"
#include "testing/message_capture.h"

namespace engine_test {

// Starts the message module and the toolkit on a fresh folder and opens the
// model; false on failure.
struct Kin {
  kif::test::TempDir dir;
  bool ok = false;
  explicit Kin(const Model& m) {
    test_stub::ClearCaptured();
    kif::ResetForTests();
    int ierr = 0;
    kif::test::StartToolkit(dir, ierr);
    ok = ierr == 0 && kif::test::OpenKin(dir, "ENGINE", m);
  }
  ~Kin() { kif::test::StopToolkit(); }
};

}  // namespace engine_test
