/*
 * Keeps a window-sized XImage that callers fill with 0x00RRGGBB words and send to a window.
 * create() tries an MIT-SHM image first and falls back to one in our own memory. The constructor
 * sets direct_: when the image stores such words itself, pixels() points into it. Otherwise
 * pixels() points into staging_, and send() packs each sent word into the visual's masks through
 * convert() before putting the image. With shared memory send() waits for the server with XSync;
 * otherwise it only flushes.
 */
#include "platform/x11/image_presenter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdlib>

#include "platform/x11/x_display.h"
#include "platform/x11/x_error_trap.h"

namespace orlo::platform {
namespace {

// Whether the image's pixels are 0x00RRGGBB words in this machine's byte order.
bool storesRgbWords(const XImage& image) {
    // Words are written as host integers, so the image's byte order must be the host's for
    // 0x00RRGGBB to land in the masks below.
    const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image.bits_per_pixel == 32 && image.byte_order == nativeOrder &&
           image.red_mask == 0xFF0000 && image.green_mask == 0x00FF00 &&
           image.blue_mask == 0x0000FF;
}

// An 8-bit channel value placed into the bits of `mask`.
unsigned long placeChannel(std::uint32_t value, unsigned long mask) {
    // A 5-bit mask 0xF800 gives shift 11 and bits 5, so 0xFF becomes 0xFF >> 3 = 0x1F, placed as
    // 0xF800; masks wider than 8 bits shift the value up instead.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                           : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
}

}  // namespace

std::unique_ptr<ImagePresenter> ImagePresenter::create(XDisplay& display, Visual* visual, int depth,
                                                       int width, int height,
                                                       bool allowSharedMemory) {
    // Only TrueColor visuals carry the red, green and blue masks the conversion relies on.
    if (visual == nullptr || visual->c_class != TrueColor || width <= 0 || height <= 0) {
        return nullptr;
    }
    // Any failure on the shared path falls through to the plain image.
    if (allowSharedMemory && display.hasSharedMemory()) {
        // The image keeps a pointer to its segment record: the record must
        // live as long as the image does.
        auto segment = std::make_unique<XShmSegmentInfo>();
        if (XImage* image = createShared(display, visual, depth, width, height, *segment)) {
            return std::unique_ptr<ImagePresenter>(
                new ImagePresenter(display.get(), image, std::move(segment)));
        }
    }
    XImage* image = createPlain(display.get(), visual, depth, width, height);
    if (image == nullptr) return nullptr;
    return std::unique_ptr<ImagePresenter>(new ImagePresenter(display.get(), image, nullptr));
}

XImage* ImagePresenter::createShared(XDisplay& display, Visual* visual, int depth, int width,
                                     int height, XShmSegmentInfo& segment) {
    XImage* image =
        XShmCreateImage(display.get(), visual, depth, ZPixmap, nullptr, &segment, width, height);
    if (image == nullptr) return nullptr;
    // The segment holds whole rows, bytes_per_line each with padding, for every row.
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height,
                           IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        // data is still null here, so only the image record is freed.
        XDestroyImage(image);
        return nullptr;
    }
    void* memory = shmat(segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        // The id is removed at once, since nothing is attached to it yet.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return nullptr;
    }
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = False;
    bool failed = false;
    {
        XErrorTrap trap(display.get());
        XShmAttach(display.get(), &segment);
        // A server on another machine cannot reach our memory and refuses here.
        failed = trap.failed();
    }
    // The segment now goes away as soon as both sides let go of it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (failed) {
        // data is cleared so XDestroyImage does not free() the shared memory, which is detached
        // instead.
        image->data = nullptr;
        XDestroyImage(image);
        shmdt(memory);
        return nullptr;
    }
    return image;
}

XImage* ImagePresenter::createPlain(Display* display, Visual* visual, int depth, int width,
                                    int height) {
    XImage* image =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return nullptr;
    // XDestroyImage frees the pixels with free().
    image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line),
                                                 static_cast<std::size_t>(height)));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

ImagePresenter::ImagePresenter(Display* display, XImage* image,
                               std::unique_ptr<XShmSegmentInfo> segment)
    : display_(display),
      image_(image),
      segment_(std::move(segment)),
      direct_(storesRgbWords(*image)),
      stride_(direct_ ? image->bytes_per_line / 4 : image->width) {
    if (!direct_) staging_.assign(static_cast<std::size_t>(image->width) * image->height, 0);
}

ImagePresenter::~ImagePresenter() {
    if (segment_) {
        XErrorTrap trap(display_);
        XShmDetach(display_, segment_.get());
        trap.failed();
        XDestroyImage(image_);  // frees the image record only
        shmdt(segment_->shmaddr);
    } else {
        XDestroyImage(image_);
    }
}

void ImagePresenter::convert(const PixelRect& area) {
    for (int y = area.top; y < area.bottom; ++y) {
        // staging_ rows are stride_ words apart; each word is split into its channels and packed
        // by XPutPixel in the image's own pixel format.
        const std::uint32_t* row = staging_.data() + static_cast<std::ptrdiff_t>(y) * stride_;
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t rgb = row[x];
            XPutPixel(image_, x, y,
                      placeChannel(rgb >> 16 & 0xFF, image_->red_mask) |
                          placeChannel(rgb >> 8 & 0xFF, image_->green_mask) |
                          placeChannel(rgb & 0xFF, image_->blue_mask));
        }
    }
}

void ImagePresenter::send(Drawable drawable, GC gc, const PixelRect& area) {
    // The area is clipped to the image, so callers may pass rectangles that reach past the window.
    const PixelRect clipped = area.intersected({0, 0, image_->width, image_->height});
    if (clipped.empty()) return;
    if (!direct_) convert(clipped);
    const auto width = static_cast<unsigned>(clipped.width());
    const auto height = static_cast<unsigned>(clipped.height());
    if (segment_) {
        // send_event False asks for no completion event; the XSync below does the waiting.
        XShmPutImage(display_, drawable, gc, image_, clipped.left, clipped.top, clipped.left,
                     clipped.top, width, height, False);
        // The next write into the image must not race the server's read.
        XSync(display_, False);
    } else {
        XPutImage(display_, drawable, gc, image_, clipped.left, clipped.top, clipped.left,
                  clipped.top, width, height);
        // XPutImage copies the pixels into its request, so a flush without waiting is enough.
        XFlush(display_);
    }
}

}  // namespace orlo::platform
