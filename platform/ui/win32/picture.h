// Decoding of the animated GIF picture that the image control shows, through GDI+.
#pragma once
#include "platform/ui/win32/painting.h"
#include <cstdint>
#include <vector>

namespace Ui::Win32 {

struct PictureFrame {
    BitmapHandle Bitmap; // the whole frame as shown, drawn over the background colour
    UINT DelayMs;        // how long the frame stays
};

struct Picture {
    std::vector<PictureFrame> Frames;
    SIZE DesignSize; // the picture's own size in pixels, its size at 96 DPI
};

// The frames of the picture in order, with their delays, drawn at dpi (scaled with a smooth
// filter away from 96 DPI); none when the bytes are not a picture GDI+ can read.
Picture DecodePicture(const void* data, uint32_t size, COLORREF background, UINT dpi);

// The picture's size in pixels: that of its first frame; 0 x 0 without frames.
SIZE PictureSize(const std::vector<PictureFrame>& frames);

} // namespace Ui::Win32
