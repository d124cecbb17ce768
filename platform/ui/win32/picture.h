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

// The frames of the picture in order, with their delays; none when the bytes are not a
// picture GDI+ can read.
std::vector<PictureFrame> DecodePicture(const void* data, uint32_t size, COLORREF background);

// The picture's size in pixels: that of its first frame; 0 x 0 without frames.
SIZE PictureSize(const std::vector<PictureFrame>& frames);

} // namespace Ui::Win32
