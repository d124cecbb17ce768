// The program's entry: the application object (which opens COM for the user-interface
// thread and closes it at the end), the one installer window, and the message loop until a
// button tells the application to terminate. No command line, no result code of its own.
#include <windows.h>

#include "installer/Unit1.h"
#include "platform/ui/win32/toolkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Ui::Win32::Application application;
    Ui::Win32::Win32Toolkit toolkit;
    TForm1 Form1(toolkit);
    Form1.Show();
    application.Run();
    return 0;
}
