/*
 * Keeps a thread-local stack of drawing contexts whose last entry is the current one. An entry
 * either borrows a caller's context or owns a bitmap made by beginImageContext, and that ownership
 * decides whether the image calls act on it.
 */
#include "platform/graphics/current_context.h"

#include <mutex>
#include <vector>

#include "platform/foundation/reset_registry.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

namespace platform {

namespace {

struct Entry {
  GraphicsContext* context;
  std::unique_ptr<GraphicsContext> owned;  // set for image contexts
};

std::vector<Entry>& stack() {
  thread_local std::vector<Entry> entries;
  return entries;
}

// Both pushing functions call this first, so the hook is registered before the stack has anything
// to clear.
void registerResetOnce() {
  static std::once_flag once;
  // Tests run on one thread; this clears that thread's stack.
  std::call_once(once, [] { registerReset("graphics.current-context", [] { stack().clear(); }); });
}

}  // namespace

GraphicsContext* currentContext() { return stack().empty() ? nullptr : stack().back().context; }

void pushContext(GraphicsContext& context) {
  registerResetOnce();
  stack().push_back({&context, nullptr});
}

void popContext() {
  if (!stack().empty()) stack().pop_back();
}

void beginImageContext(Size size, bool opaque, double scale) {
  registerResetOnce();
  auto context = std::make_unique<GraphicsContext>(size, scale > 0 ? scale : kMainScreenScale, opaque);
  // Taken before the move, which leaves the local pointer null.
  GraphicsContext* raw = context.get();
  stack().push_back({raw, std::move(context)});
}

std::shared_ptr<Image> imageFromCurrentImageContext() {
  if (stack().empty() || !stack().back().owned) return nullptr;
  return stack().back().context->makeImage();
}

void endImageContext() {
  // A borrowed context on top stays in place.
  if (!stack().empty() && stack().back().owned) stack().pop_back();
}

}  // namespace platform
