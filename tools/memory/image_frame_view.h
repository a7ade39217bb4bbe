#pragma once
// A picture of a view for the memory boost and storage clean pages: the view's layer drawn into an
// opaque image of the view's size at the screen's scale (what nothing covers shows black). Neither
// page asks for one yet. Main thread only.

#include <memory>

namespace platform {
class Image;
class View;
}  // namespace platform

std::shared_ptr<platform::Image> imageFrameView(platform::View& view);
