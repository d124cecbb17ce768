// One installer at a time: a named mutex in the global namespace marks the running one, for
// every session of the machine (two runs would write the same folders at once). A second
// start shows the first one's window when it is this same program, and ends.
#pragma once
#include <windows.h>

namespace Ui::Win32 {

class SingleInstance {
  public:
    // Takes the mark; the mark lasts as long as the object.
    explicit SingleInstance(const wchar_t* name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether this process made the mark: false when another process holds it, and when it
    // could not be made or opened at all.
    bool IsFirst() const { return First; }

  private:
    HANDLE Mark;
    bool First;
};

// Brings to the front, restored if minimized, the installer's form of another process that
// runs this program's own file (by its image path): a window of the same class made by
// another program is left alone. The first process may still be making its form: it is
// waited for, up to waitMs; false if none came.
bool ShowRunningForm(DWORD waitMs);

} // namespace Ui::Win32
