#pragma once

#include <functional>

class QWidget;

// Input that does not come through the window system (an assistive technology's action) is
// taken here the way a click is: while a pause holds the window's input it waits, and runs at
// the next plain processing of events; a target that is disabled or blocked by a modal box
// by then drops it, as it would drop a queued click. Never runs call before returning.
void postAsInput(QWidget* target, std::function<void()> call);

// While one of these lives, postAsInput holds its calls; the last one to go releases them.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};
