// What a decoder, and the extractor after it, says of one member.
#pragma once
#include <cstdint>

enum UnzipResult : int32_t {
    ResultOk = 0,
    ResultCrcMismatch = 1,
    ResultWriteFailed = 2, // output not created (also a refused output path), or a short write
    ResultReadFailed = 3,
    ResultBadData = 4,
    ResultAborted = 5,
    ResultUnsupportedMethod = 6,
    ResultEncrypted = 7,
    ResultBusy = -1,
};
