// Test seam of process talk: a transport in place of the failing network
// layer. Nothing but tests and fuzz targets calls it.
#pragma once

#include <memory>

#include "ui/process/prtalk.h"

namespace ui::process {
// Installs TRANSPORT (null: the failing one again).
void SetTransportForTests(std::unique_ptr<Transport> transport);
}  // namespace ui::process
