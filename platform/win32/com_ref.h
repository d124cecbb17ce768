// One reference to a COM interface, released when the holder goes.
#pragma once
#include <windows.h>

namespace Platform {

template <class Interface> class ComRef {
  public:
    ComRef() = default;
    ~ComRef() {
        if (Pointer != nullptr) Pointer->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // Where a call that hands out a reference writes it; the holder must be empty.
    void** Out() { return reinterpret_cast<void**>(&Pointer); }
    Interface* operator->() const { return Pointer; }
    explicit operator bool() const { return Pointer != nullptr; }

  private:
    Interface* Pointer = nullptr;
};

} // namespace Platform
