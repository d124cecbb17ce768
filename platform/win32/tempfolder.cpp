// The temporary folder, through kernel32's GetTempPathA.
#include "platform/tempfolder.h"
#include <windows.h>

namespace Platform {

uint32_t TempFolderPath(char* buffer, uint32_t size) {
    return ::GetTempPathA(size, buffer);
}

} // namespace Platform
