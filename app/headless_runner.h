#pragma once
// `taxi --headless`: no window, a fixed time step, input from a script, state to a JSON dump.
#include "app/app_options.h"
