/*
 * Supplies the local time by handing the request to the platform layer.
 */
#include <ctime>

#include "core/hooks.h"
#include "platform/platform.h"

bool host_local_time(struct tm& out) { return platform::local_time(out); }
