// DenormalsAreZero: while it lives, the calling thread's floating point
// treats denormal numbers as zero, in and out. Decaying filter and DC-blocker
// memories of silent voices otherwise fall into the denormal range, where
// every operation on them costs the processor many times its usual time.
// The thread's previous mode comes back when the object goes, so the host's
// own code is not affected.
#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace orlo::platform {

class DenormalsAreZero {
  public:
#if defined(__SSE__)
    DenormalsAreZero() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
    }
    ~DenormalsAreZero() {
        _mm_setcsr(saved_);
    }
#else
    DenormalsAreZero() = default;
#endif
    DenormalsAreZero(const DenormalsAreZero&) = delete;
    DenormalsAreZero& operator=(const DenormalsAreZero&) = delete;

  private:
#if defined(__SSE__)
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
#endif
};

}  // namespace orlo::platform
