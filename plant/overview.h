#pragma once

// The plant at a glance, as the page shows it: plant::overview (declared with the histories).
#include "plant/history.h"
