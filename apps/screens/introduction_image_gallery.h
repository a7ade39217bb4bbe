#pragma once
// The first-run overlay's image-gallery variant: the overlay's pictures
// ("IntroductionMaskLayer1..3.png") in the introduction's picture pager, laid over the key window
// where the introduction pager would go, with the start button on the last picture. The overlay
// answers for the gallery through a small delegate that it keeps while the gallery is up.

#include <memory>

class IntroductionMaskLayer;

// Shows the gallery of the overlay's pictures; the overlay ends when its start button is pressed.
void showIntroductionImageGallery(const std::shared_ptr<IntroductionMaskLayer>& overlay);
