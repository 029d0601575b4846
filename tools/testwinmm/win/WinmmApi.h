#pragma once

// This library is winmm.dll itself: its own declarations must not be dllimport.
#define _WINMM_
#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>
