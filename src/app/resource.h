// Resource ids shared by the resource script and the program's code.
#pragma once

// The program's icon: the main window, the notification area and the shortcut.
#define IDI_ORVO 1
