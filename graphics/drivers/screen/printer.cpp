#include "graphics/drivers/screen/raster_driver.h"
#include "graphics/drivers/screen/screen.h"

namespace scr {
void ResetPrinterForTests() {}
}  // namespace scr

void DRVWPRN(int /*kind*/) {}
