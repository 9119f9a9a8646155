// Start-up of the toolkit for the fuzz targets, once per process: messages
// and print output go nowhere, the toolkit gets its CD- and MD-file units.
#pragma once

#include <string_view>

#include "interface_files/geometry/geo_output.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"

namespace {

void StartUp() {
  static bool started = [] {
    rt::SetLineWriter([](int, std::string_view) {});
    rt::SetOutputHook([](int, std::string_view) {});
    int lun = 0, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    rt::UnitOpen o;
    o.file = "/dev/null";
    rt::OpenUnit(66, o);
    rt::OpenUnit(67, o);
    INIPRT();
    INIUNI(67);
    int ncda = 10, cd[2] = {10, 11}, md[1] = {12}, ierr = 0;
    KIFTOL(66, -1, ncda, cd, 1, md, ierr);
    return true;
  }();
  (void)started;
}

}  // namespace
