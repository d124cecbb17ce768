// The Win32 controls of the toolkit. Each of our own classes has a distinctive window
// class name, so that a program outside (the end-to-end probe) can find the controls.
#pragma once
#include "platform/ui/win32/native_window.h"
#include "platform/ui/win32/painting.h"
#include "platform/ui/win32/picture.h"
#include <string>
#include <vector>

namespace Ui::Win32 {

constexpr const wchar_t* FormClassName = L"VardelineForm";

// Sent by the form to each of its descendants for a key pressed in it (wParam: the virtual
// key); a speed button that answers this key clicks when enabled.
constexpr UINT ButtonKeyMessage = WM_APP + 1;

class Win32Form : public Form, public NativeWindow {
  public:
    explicit Win32Form(const FormModel& model);
    intptr_t Handle() const override { return reinterpret_cast<intptr_t>(Hwnd()); }
    void SetBackgroundClear() override { BackgroundClear = true; }
    void Show() override;

  private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Sizes the window for dpi at left, top, and places its children again.
    void FollowDpi(UINT dpi, int left, int top);
    std::function<void()> OnPaint;
    int ClientWidth; // in 96-DPI units
    int ClientHeight;
    bool BackgroundClear = false;
};

class Win32Panel : public Panel, public NativeWindow {
  public:
    Win32Panel(HWND parent, const PanelModel& model);
    intptr_t Handle() const override { return reinterpret_cast<intptr_t>(Hwnd()); }

  private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintTo(HDC dc) const;
    int BevelWidth;
};

class Win32Label : public Label, public NativeWindow {
  public:
    Win32Label(HWND parent, const LabelModel& model);
    intptr_t Handle() const override { return reinterpret_cast<intptr_t>(Hwnd()); }
    void SetCaption(const std::string& caption) override;
    void Repaint() override;

  private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    ScaledFont Font;
    COLORREF Colour;
};

class Win32SpeedButton : public SpeedButton, public NativeWindow {
  public:
    Win32SpeedButton(HWND parent, const SpeedButtonModel& model);
    intptr_t Handle() const override { return reinterpret_cast<intptr_t>(Hwnd()); }
    void SetEnabled(bool enabled) override;

  private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint();
    void Click();
    void SetLook(bool hot, bool pressed);
    ScaledFont Font;
    COLORREF Colour;
    std::function<void()> OnClick;
    WPARAM Key;            // the virtual key that clicks the button; 0 for none
    bool Hot = false;      // the mouse is over the button
    bool Pressed = false;  // the left button went down here and the mouse is still over it
    bool Tracking = false; // the left button went down here and is not yet released
};

// The common controls' progress bar.
class Win32ProgressBar : public ProgressBar {
  public:
    Win32ProgressBar(HWND parent, const ProgressBarModel& model);
    ~Win32ProgressBar() override;
    Win32ProgressBar(const Win32ProgressBar&) = delete;
    Win32ProgressBar& operator=(const Win32ProgressBar&) = delete;
    intptr_t Handle() const override { return reinterpret_cast<intptr_t>(Window); }
    void SetPosition(int position) override;
    void Repaint() override;

  private:
    Rect Layout; // in 96-DPI units
    HWND Window;
};

class Win32Image : public Image, public NativeWindow {
  public:
    Win32Image(HWND parent, const ImageModel& model);
    intptr_t Handle() const override { return reinterpret_cast<intptr_t>(Hwnd()); }

  private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint();
    void StartFrame(std::size_t index);
    void FollowDpi();                  // the frames drawn again when the window's DPI changed
    const void* PictureData = nullptr; // the picture's resource, which lives with the program
    uint32_t PictureBytes = 0;
    std::vector<PictureFrame> Frames;
    UINT FramesDpi = 0;
    std::size_t Current = 0;
};

// A timer on a message-only window of its own.
class Win32Timer : public Timer, public NativeWindow {
  public:
    explicit Win32Timer(const TimerModel& model);
    void SetEnabled(bool enabled) override;

  private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    UINT Interval;
    std::function<void()> OnTimer;
    bool Enabled = false;
};

} // namespace Ui::Win32
