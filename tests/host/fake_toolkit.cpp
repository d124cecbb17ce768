// Fake controls that record what the installer window asks of them.
#include "tests/host/fake_toolkit.h"
#include "platform/application.h"

namespace {

// Base of the fakes that report changes. It holds a reference to the toolkit, which therefore has
// to outlive its controls. The fakes inherit it privately, so the window sees nothing but the Ui
// interface.
class FakeControl {
  public:
    FakeControl(FakeToolkit& toolkit, std::string name) : Toolkit(toolkit), Name(std::move(name)) {}

  protected:
    void Record(const std::string& change) { Toolkit.Record(Name + "." + change); }
    FakeToolkit& Toolkit;
    std::string Name;
};

class FakeForm : public Ui::Form, FakeControl {
  public:
    using FakeControl::FakeControl;
    intptr_t Handle() const override { return FakeToolkit::FormHandle; }
    void SetBackgroundClear() override {
        // State is stored before the event is recorded, here and in the other fakes: Record calls
        // OnEvent at once, and a test looking from there must find the new value.
        Toolkit.BackgroundClear = true;
        Record("BackgroundClear");
    }
    // Showing leads to no paint event by itself; a test calls Paint() when it wants one.
    void Show() override { Record("Show"); }
};

// Panels and images have no changes to report, so they do without a name and without FakeControl.
class FakePanel : public Ui::Panel {
  public:
    intptr_t Handle() const override { return 0; }
};

class FakeImage : public Ui::Image {
  public:
    intptr_t Handle() const override { return 0; }
};

class FakeLabel : public Ui::Label, FakeControl {
  public:
    using FakeControl::FakeControl;
    intptr_t Handle() const override { return 0; }
    void SetCaption(const std::string& caption) override {
        Toolkit.Captions[Name] = caption;
        Record("Caption=" + caption);
    }
    void Repaint() override { Record("Repaint"); }
};

// Goes by two keys: the caption for its state and its clicks, the window's name for its events.
// Enabling "LANCER" sets ButtonEnabled["LANCER"] and records "Lancer.Enabled=1".
class FakeButton : public Ui::SpeedButton, FakeControl {
  public:
    FakeButton(FakeToolkit& toolkit, std::string name, std::string caption)
        : FakeControl(toolkit, std::move(name)), Caption(std::move(caption)) {}
    intptr_t Handle() const override { return 0; }
    void SetEnabled(bool enabled) override {
        Toolkit.ButtonEnabled[Caption] = enabled;
        Record(std::string("Enabled=") + (enabled ? "1" : "0"));
    }

  private:
    std::string Caption;
};

class FakeProgressBar : public Ui::ProgressBar, FakeControl {
  public:
    using FakeControl::FakeControl;
    intptr_t Handle() const override { return 0; }
    void SetPosition(int position) override {
        // Kept as given, without limiting it to a range, so a test sees exactly what the window
        // asked for.
        Toolkit.ProgressPosition = position;
        Record("Position=" + std::to_string(position));
    }
    void Repaint() override { Record("Repaint"); }
};

class FakeTimer : public Ui::Timer, FakeControl {
  public:
    using FakeControl::FakeControl;
    void SetEnabled(bool enabled) override {
        Toolkit.TimerEnabled = enabled;
        Record(std::string("Enabled=") + (enabled ? "1" : "0"));
    }
};

// The window's names for its buttons, by caption.
std::string ButtonName(const std::string& caption) {
    if (caption == "LANCER") return "Lancer";
    if (caption == "QUITTER") return "Quitter";
    if (caption == "SITE WEB") return "Site";
    // Any other caption ends up here, so a new button needs its own line above or its events will
    // carry this name.
    return "Mail";
}

} // namespace

void FakeToolkit::Record(const std::string& event) {
    // The entry is added first, so OnEvent finds it at the end of Events.
    Events.push_back(event);
    if (OnEvent) OnEvent(event);
}

void FakeToolkit::Paint() {
    Platform::RunEventHandler(OnPaint);
}

bool FakeToolkit::FireTimer() {
    if (!TimerEnabled) return false;
    // The flag is read before the handler runs: a handler that disables the timer still yields
    // true, and the next call yields false.
    Platform::RunEventHandler(OnTimer);
    return true;
}

void FakeToolkit::Click(const std::string& caption) {
    // A caption without a button makes at() throw, so a misspelt name fails the test. A disabled
    // button swallows the click without an event.
    if (ButtonEnabled.at(caption)) Platform::RunEventHandler(OnClick.at(caption));
}

std::unique_ptr<Ui::Form> FakeToolkit::CreateForm(const Ui::FormModel& model) {
    // The handler is copied out of the model so that Paint() can run it later. A second form would
    // replace it.
    OnPaint = model.OnPaint;
    return std::make_unique<FakeForm>(*this, "Form");
}

std::unique_ptr<Ui::Panel> FakeToolkit::CreatePanel(Ui::Control&, const Ui::PanelModel&) {
    return std::make_unique<FakePanel>();
}

std::unique_ptr<Ui::Label> FakeToolkit::CreateLabel(Ui::Control&, const Ui::LabelModel& model) {
    // The window makes its title label first, then its status label.
    const std::string name = LabelsMade++ == 0 ? "Ltitre" : "Lcours";
    Captions[name] = model.Caption;
    return std::make_unique<FakeLabel>(*this, name);
}

std::unique_ptr<Ui::SpeedButton> FakeToolkit::CreateSpeedButton(Ui::Control&,
                                                                const Ui::SpeedButtonModel& model) {
    // The initial state goes into the map without an event, because the event list is for changes
    // after creation. Two buttons with one caption would overwrite each other here.
    ButtonEnabled[model.Caption] = model.Enabled;
    OnClick[model.Caption] = model.OnClick;
    return std::make_unique<FakeButton>(*this, ButtonName(model.Caption), model.Caption);
}

std::unique_ptr<Ui::ProgressBar> FakeToolkit::CreateProgressBar(Ui::Control&,
                                                                const Ui::ProgressBarModel& model) {
    ProgressPosition = model.Position;
    return std::make_unique<FakeProgressBar>(*this, "Progress");
}

std::unique_ptr<Ui::Image> FakeToolkit::CreateImage(Ui::Control&, const Ui::ImageModel&) {
    return std::make_unique<FakeImage>();
}

std::unique_ptr<Ui::Timer> FakeToolkit::CreateTimer(const Ui::TimerModel& model) {
    OnTimer = model.OnTimer;
    // A timer created as enabled can fire at once, with no SetEnabled call in between.
    TimerEnabled = model.Enabled;
    return std::make_unique<FakeTimer>(*this, "Timer1");
}
