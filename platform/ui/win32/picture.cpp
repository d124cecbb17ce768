// GIF frames and delays through the flat GDI+ API. GDI+ composes each frame as the GIF's
// disposal methods say when the frame is selected, so every frame is copied out whole; the
// GDI+ objects live only during the decoding.
//
// A frame delay of 0 hundredths stays on screen for the shortest timer interval: the frames
// are still all shown, in order.
#include "platform/ui/win32/picture.h"
#include "platform/ui/win32/dpi.h"

#include <gdiplus.h>
#include <objidl.h>

#include <cstring>

namespace Ui::Win32 {

namespace {

namespace Gdip = Gdiplus::DllExports;

class GdiplusSession {
  public:
    GdiplusSession() {
        const Gdiplus::GdiplusStartupInput input;
        Started = Gdiplus::GdiplusStartup(&Token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (Started) Gdiplus::GdiplusShutdown(Token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Started = false;

  private:
    ULONG_PTR Token = 0;
};

struct StreamReleaser {
    void operator()(IStream* stream) const { stream->Release(); }
};
struct ImageDisposer {
    void operator()(Gdiplus::GpBitmap* image) const { Gdip::GdipDisposeImage(image); }
};

// A stream over a copy of the bytes; the stream owns the copy.
std::unique_ptr<IStream, StreamReleaser> StreamOver(const void* data, uint32_t size) {
    const HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy == nullptr) return nullptr;
    std::memcpy(::GlobalLock(copy), data, size);
    ::GlobalUnlock(copy);
    IStream* stream = nullptr;
    if (::CreateStreamOnHGlobal(copy, TRUE, &stream) != S_OK) {
        ::GlobalFree(copy);
        return nullptr;
    }
    return std::unique_ptr<IStream, StreamReleaser>(stream);
}

// The frame delays in hundredths of a second, one per frame; empty when the picture has none.
std::vector<UINT> FrameDelays(Gdiplus::GpBitmap* image) {
    UINT bytes = 0;
    if (Gdip::GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &bytes) != Gdiplus::Ok)
        return {};
    std::vector<unsigned char> buffer(bytes);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (Gdip::GdipGetPropertyItem(image, PropertyTagFrameDelay, bytes, item) != Gdiplus::Ok)
        return {};
    std::vector<UINT> delays(item->length / sizeof(UINT));
    std::memcpy(delays.data(), item->value, delays.size() * sizeof(UINT));
    return delays;
}

// The selected frame drawn at width x height over the background, by bicubic interpolation;
// the edges are filled by mirroring, so that they do not fade into the background.
HBITMAP ScaledFrame(Gdiplus::GpBitmap* image, INT width, INT height, Gdiplus::ARGB background) {
    Gdiplus::GpBitmap* created = nullptr;
    if (Gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr,
                                        &created) != Gdiplus::Ok)
        return nullptr;
    const std::unique_ptr<Gdiplus::GpBitmap, ImageDisposer> scaled(created);
    Gdiplus::GpGraphics* graphics = nullptr;
    Gdiplus::GpImageAttributes* attributes = nullptr;
    if (Gdip::GdipGetImageGraphicsContext(scaled.get(), &graphics) != Gdiplus::Ok) return nullptr;
    Gdip::GdipCreateImageAttributes(&attributes);
    Gdip::GdipSetImageAttributesWrapMode(attributes, Gdiplus::WrapModeTileFlipXY, 0, FALSE);
    Gdip::GdipGraphicsClear(graphics, background);
    Gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
    Gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighQuality);
    UINT sourceWidth = 0, sourceHeight = 0;
    Gdip::GdipGetImageWidth(image, &sourceWidth);
    Gdip::GdipGetImageHeight(image, &sourceHeight);
    Gdip::GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, 0, 0, INT(sourceWidth),
                                 INT(sourceHeight), Gdiplus::UnitPixel, attributes, nullptr,
                                 nullptr);
    Gdip::GdipDisposeImageAttributes(attributes);
    Gdip::GdipDeleteGraphics(graphics);
    HBITMAP bitmap = nullptr;
    Gdip::GdipCreateHBITMAPFromBitmap(scaled.get(), &bitmap, background);
    return bitmap;
}

} // namespace

Picture DecodePicture(const void* data, uint32_t size, COLORREF background, UINT dpi) {
    Picture picture{{}, {0, 0}};
    std::vector<PictureFrame>& frames = picture.Frames;
    const GdiplusSession session;
    if (data == nullptr || size == 0 || !session.Started) return picture;
    const auto stream = StreamOver(data, size);
    if (!stream) return picture;
    Gdiplus::GpBitmap* decoded = nullptr;
    if (Gdip::GdipCreateBitmapFromStream(stream.get(), &decoded) != Gdiplus::Ok) return picture;
    const std::unique_ptr<Gdiplus::GpBitmap, ImageDisposer> image(decoded);

    GUID dimension;
    UINT count = 0;
    if (Gdip::GdipImageGetFrameDimensionsList(image.get(), &dimension, 1) != Gdiplus::Ok ||
        Gdip::GdipImageGetFrameCount(image.get(), &dimension, &count) != Gdiplus::Ok)
        return picture;
    const std::vector<UINT> delays = FrameDelays(image.get());
    UINT width = 0, height = 0;
    Gdip::GdipGetImageWidth(image.get(), &width);
    Gdip::GdipGetImageHeight(image.get(), &height);
    picture.DesignSize = {LONG(width), LONG(height)};
    const INT scaledWidth = Scaled(INT(width), dpi), scaledHeight = Scaled(INT(height), dpi);
    const Gdiplus::ARGB backgroundArgb = 0xFF000000u | (GetRValue(background) << 16) |
                                         (GetGValue(background) << 8) | GetBValue(background);
    for (UINT index = 0; index < count; index++) {
        HBITMAP bitmap = nullptr;
        if (Gdip::GdipImageSelectActiveFrame(image.get(), &dimension, index) != Gdiplus::Ok) break;
        if (dpi == DesignDpi)
            Gdip::GdipCreateHBITMAPFromBitmap(image.get(), &bitmap, backgroundArgb);
        else
            bitmap = ScaledFrame(image.get(), scaledWidth, scaledHeight, backgroundArgb);
        if (bitmap == nullptr) break;
        const UINT hundredths = index < delays.size() ? delays[index] : 0;
        frames.push_back(
            {BitmapHandle(bitmap), hundredths == 0 ? USER_TIMER_MINIMUM : hundredths * 10});
    }
    return picture;
}

SIZE PictureSize(const std::vector<PictureFrame>& frames) {
    if (frames.empty()) return {0, 0};
    BITMAP info;
    ::GetObjectW(frames.front().Bitmap.get(), sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

} // namespace Ui::Win32
