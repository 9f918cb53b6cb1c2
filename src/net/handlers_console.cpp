// Placeholder so the dispatcher links until the console handlers land; the owner
// of this file replaces it with the real handlers.
#include "net/dispatch.h"

namespace qv {

void RegisterConsoleHandlers(HandlerTable& table) { (void)table; }

}  // namespace qv
