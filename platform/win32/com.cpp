// COM opened on the calling thread as a single-threaded apartment.
#include "platform/com.h"
#include <windows.h>

#include <objbase.h>

namespace Platform {

ComApartment::ComApartment() : Opened(SUCCEEDED(::CoInitialize(nullptr))) {}

ComApartment::~ComApartment() {
    if (Opened) ::CoUninitialize();
}

} // namespace Platform
