// The rig of the host's end-to-end tests, for the tests that include it from
// this folder: it lives with the tests' shared support.
#pragma once

#include "../../../platform/testsupport/include/testsupport/host_rig.h"
