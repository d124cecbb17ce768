// The application object's services: its title, termination, and the error box that
// reports a platform error escaping an event handler.
#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

// The program's own path as the system gives it, and its file name without the folder.
std::string ProgramPath();
std::string ProgramFileName();

// The file name without its folder, cut at its first full stop, every letter after the
// first in lower case: "C:\x\VARDELINE.EXE" gives "Vardeline".
std::string TitleFromProgramPath(std::string_view path);
std::string ApplicationTitle();

// Asks the message loop to stop after the current message (the quit message, code 0).
void TerminateApplication();
// Whether termination was asked: the loop also stops on this when a message pump inside
// a handler has taken the quit message off the queue.
bool TerminationRequested();

// Shows a modal box with caption and text and the error icon; returns when it is closed.
void ShowErrorBox(const std::string& caption, const std::string& text);
// The same with the information icon, for what the user is told to do.
void ShowInformationBox(const std::string& caption, const std::string& text);

// The error box's text for an error message: a full stop is appended when it has none.
std::string ErrorBoxText(std::string_view message);

// The error box's text for the error being handled, called in its catch block: the error's
// message, or the platform's own for memory running out.
std::string HandledErrorText();

// The error box for an error that escaped a handler, with the application's title.
void ShowError(const std::string& text);

// Runs an event handler as the message loop does: an error that escapes it is shown in
// the error box with the application's title, and the loop goes on.
void RunEventHandler(const std::function<void()>& handler);

} // namespace Platform
