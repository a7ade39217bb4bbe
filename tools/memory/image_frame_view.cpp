#include "tools/memory/image_frame_view.h"

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/layer_renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

std::shared_ptr<platform::Image> imageFrameView(platform::View& view) {
  view.layoutIfNeeded();
  platform::GraphicsContext context(view.bounds().size, platform::Screen::main().scale(), true);
  platform::renderLayerContent(context, view.layer());
  return context.makeImage();
}
