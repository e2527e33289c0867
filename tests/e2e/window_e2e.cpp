// Rows bound to a window, played by ORVO.exe under Wine (being written).
#include <gtest/gtest.h>
