// One decoder per compression method. Each is called by ExtractMember with the archive
// positioned at the member's first data byte, Window allocated, Crc at 0xFFFFFFFF and
// Aborted and InputEnded clear, and returns an UnzipResult. The decoders stand on the
// basement (state.h, input.h, window.h) and include nothing above it.
#pragma once
#include "unzip/results.h"
#include <cstdint>

UnzipResult CopyStored();              // method 0
UnzipResult Unshrink();                // method 1
UnzipResult Unreduce(uint16_t method); // methods 2 to 5
UnzipResult Explode();                 // method 6
UnzipResult Inflate();                 // method 8

// Inflate with its fast paths (as the engine runs it: InflateCodes and InflateStored take
// them wherever enough input is buffered and enough window room is left) or with the
// byte-at-a-time paths alone. Both give the same output, results and reader position.
UnzipResult InflatePaths(bool fastPaths);
