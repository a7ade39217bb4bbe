#pragma once
// Placing a pop-up near a tapped view (history detail, app ranking and state-switcher screens).

#include <memory>

#include "platform/graphics/geometry.h"

namespace platform {
class View;
}

// The sum of the frame origins of the view and its ancestors, n views in all (the view itself
// first), stopping early at a view with no superview; (0, 0) for no view or n < 1. Main thread.
platform::Point ViewOriginInAncestors(const std::shared_ptr<platform::View>& view, int n);
