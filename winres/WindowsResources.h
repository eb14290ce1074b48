// SPDX-License-Identifier: MIT
#pragma once

// Resource names shared by the resource script and the programs that load from it.
// The program icon: the lowest-numbered icon, which Explorer, the taskbar and shortcuts show.
//   LoadIconW(instance, MAKEINTRESOURCEW(VANTRELL_ICON_PROGRAM))
#define VANTRELL_ICON_PROGRAM 1
