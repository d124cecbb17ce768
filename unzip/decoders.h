// One decoder per compression method. Each is called by ExtractMember with the archive
// positioned at the member's first data byte, Window allocated, Crc at 0xFFFFFFFF and
// Aborted and InputEnded clear, and returns an UnzipResult.
#pragma once
#include "unzip/unzip.h"

UnzipResult Inflate();                 // method 8
UnzipResult Explode();                 // method 6
UnzipResult Unshrink();                // method 1
UnzipResult Unreduce(uint16_t method); // methods 2 to 5
