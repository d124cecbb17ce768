#include "tests/support/sandbox.h"
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#ifdef _WIN32
#include <process.h>
#else
#include "platform/posix/hooks.h"
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 in the engine; a narrow path on Windows would be read in the ANSI code page.
fs::path FromUtf8(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string ToUtf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

Sandbox::Sandbox() : StartFolder(fs::current_path()) {
    static std::atomic<int> serial{0};
#ifdef _WIN32
    const auto pid = std::to_string(::_getpid());
#else
    const auto pid = std::to_string(::getpid());
#endif
    Root = fs::temp_directory_path() / ("vardeline-test-" + pid + "-" + std::to_string(serial++));
    fs::remove_all(Root);
    fs::create_directories(Root);
#ifdef _WIN32
    EngineRoot = ToUtf8(Root);
#else
    Platform::Hooks::Reset();
    Platform::Hooks::MapDrive('C', ToUtf8(Root));
    EngineRoot = "C:";
#endif
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    fs::current_path(StartFolder, ignored);
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Root, ignored);
#ifndef _WIN32
    Platform::Hooks::Reset();
#endif
}

std::string Sandbox::Path(std::string_view relative) const {
    if (relative.empty()) return EngineRoot + "\\";
    std::string path = EngineRoot + "\\" + std::string(relative);
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

fs::path Sandbox::Native(std::string_view relative) const {
    std::string part(relative);
    for (char& c : part)
        if (c == '\\') c = '/';
    return part.empty() ? Root : Root / FromUtf8(part);
}

void Sandbox::Write(std::string_view relative, std::string_view bytes) const {
    const auto path = Native(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Sandbox::Read(std::string_view relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Sandbox::Exists(std::string_view relative) const {
    return fs::exists(Native(relative));
}

std::vector<std::string> Sandbox::TopNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root))
        names.push_back(ToUtf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}
