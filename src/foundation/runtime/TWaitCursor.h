// The hourglass cursor while a long step runs: shown while the object lives
// (only when the program has a window system) and restored also when the
// step fails.
#pragma once

class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool FActive = false;
};
