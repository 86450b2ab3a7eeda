// The code catalogue of the command and report protocol: code layout and
// helpers, the catalogue tables, the named constants and the names.
#pragma once

#include "codes/catalogue.h"
#include "codes/constants.h"
#include "codes/message_code.h"
#include "codes/names.h"
#include "codes/report_items.h"
