// The parts of the application object that are the same on every platform: the title rule
// and the reporting of an error that escapes an event handler.
#include "platform/application.h"
#include <cctype>
#include <exception>
#include <new>

namespace Platform {

namespace {

std::string_view FileNameOf(std::string_view path) {
    const auto folderEnd = path.find_last_of("\\/:");
    return folderEnd == std::string_view::npos ? path : path.substr(folderEnd + 1);
}

} // namespace

std::string ProgramFileName() {
    return std::string(FileNameOf(ProgramPath()));
}

std::string TitleFromProgramPath(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    std::string title(name.substr(0, name.find('.')));
    for (std::size_t i = 1; i < title.size(); i++)
        title[i] = char(std::tolower(static_cast<unsigned char>(title[i])));
    return title;
}

std::string ApplicationTitle() {
    return TitleFromProgramPath(ProgramPath());
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

std::string HandledErrorText() {
    // Rethrown to be told apart by type: the release carries no run-time type information.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return ErrorBoxText("Mémoire insuffisante");
    } catch (const std::exception& error) {
        return ErrorBoxText(error.what());
    }
}

void ShowError(const std::string& text) {
    ShowErrorBox(ApplicationTitle(), text);
}

void RunEventHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception&) {
        ShowError(HandledErrorText());
    }
}

} // namespace Platform
