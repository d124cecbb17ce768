// The Win32 toolkit's factory and the application object's message loop.
#include "platform/ui/win32/toolkit.h"
#include "platform/application.h"
#include "platform/ui/win32/common_controls.h"
#include "platform/ui/win32/controls.h"

namespace Ui::Win32 {

// Turns each model into its Win32 control, which the caller owns through the toolkit's general
// interface. Controls inside a form get their parent's native window through HwndOf, while forms
// and timers take no parent. Application's loop then delivers the posted messages of these windows
// until termination.
std::unique_ptr<Form> Win32Toolkit::CreateForm(const FormModel& model) {
    return std::make_unique<Win32Form>(model);
}

// The parent must come from this toolkit, because HwndOf casts its handle to HWND unchecked.
std::unique_ptr<Panel> Win32Toolkit::CreatePanel(Control& parent, const PanelModel& model) {
    return std::make_unique<Win32Panel>(HwndOf(parent), model);
}

std::unique_ptr<Label> Win32Toolkit::CreateLabel(Control& parent, const LabelModel& model) {
    return std::make_unique<Win32Label>(HwndOf(parent), model);
}

std::unique_ptr<SpeedButton> Win32Toolkit::CreateSpeedButton(Control& parent,
                                                             const SpeedButtonModel& model) {
    return std::make_unique<Win32SpeedButton>(HwndOf(parent), model);
}

std::unique_ptr<ProgressBar> Win32Toolkit::CreateProgressBar(Control& parent,
                                                             const ProgressBarModel& model) {
    return std::make_unique<Win32ProgressBar>(HwndOf(parent), model);
}

std::unique_ptr<Image> Win32Toolkit::CreateImage(Control& parent, const ImageModel& model) {
    return std::make_unique<Win32Image>(HwndOf(parent), model);
}

std::unique_ptr<Timer> Win32Toolkit::CreateTimer(const TimerModel& model) {
    return std::make_unique<Win32Timer>(model);
}

// Com is a member, so it is constructed before this body runs.
Application::Application() {
    LoadCommonControls();
}

void Application::Run() {
    MSG message;
    // The flag is tested first, so a handler that requests termination ends the loop without
    // another wait. GetMessageW returns 0 for WM_QUIT and -1 on failure, and both end it too.
    while (!Platform::TerminationRequested() && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace Ui::Win32
