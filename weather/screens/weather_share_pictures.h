#pragma once
// What the weather screens' shares carry besides their texts: the application's store link and the
// pictures of their views.

#include <memory>
#include <string>

namespace platform {
class Image;
struct Rect;
class View;
}  // namespace platform

// The application's own page on the store's web site, the link the weather shares carry.
std::string weatherAppStoreWebLink();

// What shows where the view, or the rectangle, leaves its picture clear.
enum class PictureBackdrop { Clear, Black };

// A picture of the view at its own size, cut to the rectangle of its bounds (the share pictures).
std::shared_ptr<platform::Image> weatherPictureOfView(platform::View& view, const platform::Rect& frame,
                                                      PictureBackdrop backdrop = PictureBackdrop::Clear);
