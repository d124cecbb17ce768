// The toolkit that makes real Win32 controls, and the application object around them.
#pragma once
#include "platform/com.h"
#include "platform/ui/toolkit.h"

namespace Ui::Win32 {

class Win32Toolkit : public Toolkit {
  public:
    std::unique_ptr<Form> CreateForm(const FormModel& model) override;
    std::unique_ptr<Panel> CreatePanel(Control& parent, const PanelModel& model) override;
    std::unique_ptr<Label> CreateLabel(Control& parent, const LabelModel& model) override;
    std::unique_ptr<SpeedButton> CreateSpeedButton(Control& parent,
                                                   const SpeedButtonModel& model) override;
    std::unique_ptr<ProgressBar> CreateProgressBar(Control& parent,
                                                   const ProgressBarModel& model) override;
    std::unique_ptr<Image> CreateImage(Control& parent, const ImageModel& model) override;
    std::unique_ptr<Timer> CreateTimer(const TimerModel& model) override;
};

// Opens COM for the user-interface thread and the common controls, and runs the message
// loop; COM is closed when the object goes.
class Application {
  public:
    Application();
    // Dispatches messages until the application is told to terminate.
    void Run();

  private:
    Platform::ComApartment Com;
};

} // namespace Ui::Win32
