// One installer at a time: a named mutex marks the running one, and a second start shows the
// first one's window instead of running beside it (two runs would write the same temporary
// file and the same folders at once).
#pragma once
#include <windows.h>

namespace Ui::Win32 {

class SingleInstance {
  public:
    // Takes the mark name in the session's namespace; the mark lasts as long as the object.
    explicit SingleInstance(const wchar_t* name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether no other process held the mark when this one took it.
    bool IsFirst() const { return First; }

  private:
    HANDLE Mark;
    bool First;
};

// Brings the installer's form of another process to the front, restored if minimized. The
// first process may still be making it: it is waited for, up to waitMs; false if none came.
bool ShowRunningForm(DWORD waitMs);

} // namespace Ui::Win32
