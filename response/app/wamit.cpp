#include "response/app/wamit.h"

#include "runtime/messages/messag.h"

void WAMRED(std::string_view prefix, std::string_view name, int& file, int& status) {
  (void)prefix;
  (void)name;
  file = 1;
  MSGPUT("The WAMIT import is not built yet");
  MSGUSE(2);
  status = -1;
}
