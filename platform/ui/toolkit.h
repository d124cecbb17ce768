// The window toolkit as the installer window sees it: the kinds of control it is built
// from, what it asks of each at run time, and the factory that makes them. The program
// uses the Win32 toolkit; host tests use fakes, so the window's logic runs without windows.
//
// Positions are in pixels relative to the parent's client area. Event handlers are called
// on the user-interface thread through Platform::RunEventHandler, so an error escaping a
// handler shows the error box instead of leaving the message loop.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Ui {

struct Rect {
    int Left;
    int Top;
    int Width;
    int Height;
};

struct Rgb {
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
};
constexpr Rgb Navy{0, 0, 128};
constexpr Rgb Red{255, 0, 0};

// The nearest available face of Face whose characters are Height pixels high.
struct FontModel {
    const char* Face;
    int Height;
    Rgb Colour;
    bool Bold;
};

class Control {
  public:
    virtual ~Control() = default;
    virtual intptr_t Handle() const = 0; // the native window
};

// A window without border or caption, centred on the screen when shown.
class Form : public Control {
  public:
    virtual void SetBackgroundClear() = 0; // the window paints no background of its own
    virtual void Show() = 0;
};

class Panel : public Control {};

// A transparent text, centred in its fixed bounds.
class Label : public Control {
  public:
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void Repaint() = 0; // redrawn before the call returns
};

// A flat speed button: never focused, framed only under the mouse, hand cursor. A button may
// answer a key pressed in its window: the key clicks it while it is enabled.
class SpeedButton : public Control {
  public:
    virtual void SetEnabled(bool enabled) = 0;
};

class ProgressBar : public Control {
  public:
    virtual void SetPosition(int position) = 0;
    virtual void Repaint() = 0; // redrawn before the call returns
};

// Sized to its picture, which animates by itself.
class Image : public Control {};

// Calls OnTimer every interval while enabled; enabling it when it already is changes
// nothing (the countdown is not restarted).
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void SetEnabled(bool enabled) = 0;
};

struct FormModel {
    int ClientWidth;
    int ClientHeight;
    std::function<void()> OnPaint; // once per paint of the window
};

struct PanelModel {
    Rect Bounds;
    int BevelWidth; // raised
};

struct LabelModel {
    Rect Bounds;
    const char* Caption;
    FontModel Font;
};

enum class ButtonKey { None, Enter, Escape };

struct SpeedButtonModel {
    Rect Bounds;
    const char* Caption;
    FontModel Font;
    bool Enabled;
    std::function<void()> OnClick;
    ButtonKey Key = ButtonKey::None;
};

struct ProgressBarModel {
    Rect Bounds;
    int Minimum;
    int Maximum;
    int Position;
};

struct ImageModel {
    int Left;
    int Top;
    const char* Picture; // name of the program's resource that holds the GIF picture
};

struct TimerModel {
    uint32_t Interval; // milliseconds
    bool Enabled;
    std::function<void()> OnTimer;
};

// Each control is created in front of those created before it.
class Toolkit {
  public:
    virtual ~Toolkit() = default;
    virtual std::unique_ptr<Form> CreateForm(const FormModel& model) = 0;
    virtual std::unique_ptr<Panel> CreatePanel(Control& parent, const PanelModel& model) = 0;
    virtual std::unique_ptr<Label> CreateLabel(Control& parent, const LabelModel& model) = 0;
    virtual std::unique_ptr<SpeedButton> CreateSpeedButton(Control& parent,
                                                           const SpeedButtonModel& model) = 0;
    virtual std::unique_ptr<ProgressBar> CreateProgressBar(Control& parent,
                                                           const ProgressBarModel& model) = 0;
    virtual std::unique_ptr<Image> CreateImage(Control& parent, const ImageModel& model) = 0;
    virtual std::unique_ptr<Timer> CreateTimer(const TimerModel& model) = 0;
};

} // namespace Ui
