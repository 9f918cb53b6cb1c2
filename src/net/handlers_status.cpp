// Placeholder so the dispatcher links until the status handlers land; the owner
// of this file replaces it with the real handlers.
#include "net/dispatch.h"

namespace qv {

void RegisterStatusHandlers(HandlerTable& table) { (void)table; }

}  // namespace qv
