#pragma once

// The desktop's bell.
void beep();
