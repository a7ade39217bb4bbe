#pragma once
// The dates layer in one include: zones, locales, the Gregorian calendar and date formatters.

#include "platform/foundation/calendar.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
