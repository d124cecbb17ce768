// The Win32 toolkit's factory and the application object's message loop.
#include "platform/ui/win32/toolkit.h"
#include "platform/application.h"
#include "platform/ui/win32/controls.h"
#include <commctrl.h>

namespace Ui::Win32 {

std::unique_ptr<Form> Win32Toolkit::CreateForm(const FormSpec& spec) {
    return std::make_unique<Win32Form>(spec);
}

std::unique_ptr<Panel> Win32Toolkit::CreatePanel(Control& parent, const PanelSpec& spec) {
    return std::make_unique<Win32Panel>(HwndOf(parent), spec);
}

std::unique_ptr<Label> Win32Toolkit::CreateLabel(Control& parent, const LabelSpec& spec) {
    return std::make_unique<Win32Label>(HwndOf(parent), spec);
}

std::unique_ptr<SpeedButton> Win32Toolkit::CreateSpeedButton(Control& parent,
                                                             const SpeedButtonSpec& spec) {
    return std::make_unique<Win32SpeedButton>(HwndOf(parent), spec);
}

std::unique_ptr<ProgressBar> Win32Toolkit::CreateProgressBar(Control& parent,
                                                             const ProgressBarSpec& spec) {
    return std::make_unique<Win32ProgressBar>(HwndOf(parent), spec);
}

std::unique_ptr<Image> Win32Toolkit::CreateImage(Control& parent, const ImageSpec& spec) {
    return std::make_unique<Win32Image>(HwndOf(parent), spec);
}

std::unique_ptr<Timer> Win32Toolkit::CreateTimer(const TimerSpec& spec) {
    return std::make_unique<Win32Timer>(spec);
}

Application::Application() {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
}

void Application::Run() {
    MSG message;
    while (!Platform::TerminationRequested() && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

} // namespace Ui::Win32
