#include "messages/share/links/share_module.h"

void installShareModule() {}
