#pragma once
// The drawing context of the moment, kept per thread as on the phone: views draw into whatever
// context is current, and an image context pushes its own bitmap until it is ended.
//
//   beginImageContext({100, 40}, false, 0);
//   currentContext()->fillRect(...);
//   std::shared_ptr<Image> image = imageFromCurrentImageContext();
//   endImageContext();
//
// The main thread's stack is emptied between tests.

#include <memory>

#include "platform/graphics/geometry.h"

namespace platform {

class GraphicsContext;
class Image;

// The top of this thread's stack, or null.
GraphicsContext* currentContext();
// Makes a context current until the matching popContext; the caller keeps it alive.
void pushContext(GraphicsContext& context);
// Pops the top context (ending it when an image context owns it); nothing when empty.
void popContext();

// Pushes a new bitmap context; scale 0 or less means kMainScreenScale.
void beginImageContext(Size size, bool opaque = false, double scale = 0);
// A snapshot of the current image context, or null when the current context is not one.
std::shared_ptr<Image> imageFromCurrentImageContext();
// Pops the current context when it is an image context.
void endImageContext();

}  // namespace platform
