// Fake controls for the installer window in host tests. Each control keeps its state where
// a test can read it and writes every change it is asked for into one event list, in order
// ("Progress.Position=33", "Lancer.Enabled=1", "Lcours.Repaint", ...); OnEvent, when set,
// is called after each entry so that a test can look at the world at that moment. Paint()
// and FireTimer() stand for the message loop's dispatch of those events.
#pragma once
#include "platform/ui/toolkit.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeToolkit : public Ui::Toolkit {
  public:
    static constexpr intptr_t FormHandle = 0x1234;

    std::vector<std::string> Events;
    std::function<void(const std::string& event)> OnEvent;
    // What the fakes hold; texts by control name, buttons' enabled states by caption.
    std::map<std::string, std::string> Captions;
    std::map<std::string, bool> ButtonEnabled;
    int ProgressPosition = -1;
    bool TimerEnabled = false;
    bool BackgroundClear = false;

    void Paint();
    // Dispatches one timer event if the timer is enabled, as the system would; false if not.
    bool FireTimer();
    void Click(const std::string& caption);

    void Record(const std::string& event);

    std::unique_ptr<Ui::Form> CreateForm(const Ui::FormModel& model) override;
    std::unique_ptr<Ui::Panel> CreatePanel(Ui::Control& parent,
                                           const Ui::PanelModel& model) override;
    std::unique_ptr<Ui::Label> CreateLabel(Ui::Control& parent,
                                           const Ui::LabelModel& model) override;
    std::unique_ptr<Ui::SpeedButton> CreateSpeedButton(Ui::Control& parent,
                                                       const Ui::SpeedButtonModel& model) override;
    std::unique_ptr<Ui::ProgressBar> CreateProgressBar(Ui::Control& parent,
                                                       const Ui::ProgressBarModel& model) override;
    std::unique_ptr<Ui::Image> CreateImage(Ui::Control& parent,
                                           const Ui::ImageModel& model) override;
    std::unique_ptr<Ui::Timer> CreateTimer(const Ui::TimerModel& model) override;

  private:
    std::function<void()> OnPaint;
    std::function<void()> OnTimer;
    std::map<std::string, std::function<void()>> OnClick;
    int LabelsMade = 0;
};
