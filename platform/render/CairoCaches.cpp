/*
 * Registers one exit handler, however often it is called; Cairo is reset first because its cached
 * fonts can hold fontconfig objects.
 */
#include "render/CairoCaches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace render {

void ReleaseCairoCachesAtExit() {
    static const bool registered = [] {
        std::atexit([] {
            cairo_debug_reset_static_data();
            FcFini();
        });
        return true;
    }();
    (void)registered;
}

}  // namespace render
