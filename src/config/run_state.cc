#include "config/run_state.h"

RunState run;
