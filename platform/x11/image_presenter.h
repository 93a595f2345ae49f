// ImagePresenter: the window-sized image that changed rectangles are copied
// into and sent to the window. It lives in memory shared with the X server
// (MIT-SHM) when the server offers it, else in our own memory sent with
// XPutImage. Pixels are written as 0x00RRGGBB words; on visuals that do not
// store such words directly they are converted while being sent.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/x11/image_view.h"

namespace orlo::platform {

class XDisplay;

class ImagePresenter {
  public:
    // [ui thread] Answers null when the visual is not a true-colour one or
    // the image cannot be made.
    static std::unique_ptr<ImagePresenter> create(XDisplay& display, Visual* visual, int depth,
                                                  int width, int height, bool allowSharedMemory);
    ~ImagePresenter();
    ImagePresenter(const ImagePresenter&) = delete;
    ImagePresenter& operator=(const ImagePresenter&) = delete;

    bool usesSharedMemory() const { return segment_ != nullptr; }

    // Where to write the window's pixels: rows of `stride()` words.
    std::uint32_t* pixels() {
        return direct_ ? reinterpret_cast<std::uint32_t*>(image_->data) : staging_.data();
    }
    int stride() const { return stride_; }

    // Sends window rectangle `area` of the pixels to `drawable`; with shared
    // memory it waits until the server has read them.
    void send(Drawable drawable, GC gc, const PixelRect& area);

  private:
    ImagePresenter(Display* display, XImage* image, std::unique_ptr<XShmSegmentInfo> segment);
    static XImage* createShared(XDisplay& display, Visual* visual, int depth, int width, int height,
                                XShmSegmentInfo& segment);
    static XImage* createPlain(Display* display, Visual* visual, int depth, int width, int height);
    void convert(const PixelRect& area);

    Display* display_;
    XImage* image_;
    std::unique_ptr<XShmSegmentInfo> segment_;  // with shared memory only
    bool direct_;                               // the image stores 0x00RRGGBB words itself
    int stride_;
    std::vector<std::uint32_t> staging_;  // the words, when the image cannot hold them
};

}  // namespace orlo::platform
