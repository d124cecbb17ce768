// Forced into GoogleTest's own sources on Windows. The toolchain's Win32 thread model has no
// std::mutex, so GoogleTest is built single-threaded (GTEST_IS_THREADSAFE=0: the tests run on
// one thread); its death-test code, compiled all the same under MinGW, still names the
// kernel-handle owner that lives among the thread-safe parts. This is that owner.
#pragma once
#include <gtest/internal/gtest-port.h>
#include <windows.h>

namespace testing::internal {

class AutoHandle {
  public:
    using Handle = HANDLE;
    AutoHandle() = default;
    explicit AutoHandle(Handle handle) : Owned(handle) {}
    ~AutoHandle() { Reset(); }
    AutoHandle(const AutoHandle&) = delete;
    AutoHandle& operator=(const AutoHandle&) = delete;

    Handle Get() const { return Owned; }
    void Reset() { Reset(INVALID_HANDLE_VALUE); }
    void Reset(Handle handle) {
        if (handle == Owned) return;
        if (Owned != INVALID_HANDLE_VALUE && Owned != nullptr) CloseHandle(Owned);
        Owned = handle;
    }

  private:
    Handle Owned = INVALID_HANDLE_VALUE;
};

} // namespace testing::internal
